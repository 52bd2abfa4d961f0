#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# release.sh: the release's packages and source package, made with the
# documents' commands in a fresh clone in a folder of an awkward name, then
# kept in $release, the build's folder in $release_build (lib.sh).
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone "$awkward_folder (release)/wavegen"
log="$scratch/package-build.log"
# The source package first: making it cleans the tree, build folder and all.
(cd "$clone" && bash -euo pipefail -c "$source_package_command" && bash -euo pipefail -c "$package_command") \
    >"$log" 2>&1 || show_log "$log"
grep -E "tests passed|tests failed" "$log"
# What they made, beside the clone, is kept in a plainly named folder for
# the tools that take it.
mkdir "$release"
find "$clone/.." -maxdepth 1 -type f -exec mv -t "$release" {} +
