#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# BUILDING.md's Clang test command, and its package command with Clang in
# front, suite included, in a clone of its own, whose folder takes the
# packages.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone clang
(cd "$clone" && bash -euo pipefail -c "$clang_test_command")
fresh_clone clang-package/wavegen
log="$scratch/clang-package.log"
(cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$package_command") >"$log" 2>&1 || show_log "$log"
grep -E "tests passed|tests failed" "$log"
ls "$scratch/clang-package"
