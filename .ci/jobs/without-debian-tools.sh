#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# BUILDING.md's Debug test command where Debian's tools are taken away,
# inside a private mount namespace of this job's own: an overlay on
# /usr/bin there, in which they are deleted, so that no search finds them.
# The machine's own /usr/bin stays as it was.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone without-debian-tools
mkdir "$scratch/overlay" "$scratch/overlay-work"
# shellcheck disable=SC2016 # for the inner shell to expand
unshare --mount --propagation private --fork bash -euo pipefail -c '
    mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$1/overlay,workdir=$1/overlay-work" /usr/bin
    rm -f /usr/bin/dpkg /usr/bin/dpkg-* /usr/bin/lintian /usr/bin/hardening-check
    for tool in dpkg dpkg-deb dpkg-shlibdeps lintian hardening-check; do
        ! command -v "$tool" >/dev/null || { echo "$tool is still there" >&2; exit 1; }
    done
    cd "$2" && bash -euo pipefail -c "$3"
    echo "skipped, and why:"
    grep -h "^skipped: " build-debug/Testing/Temporary/LastTest.log | sort -u' \
    hide-debian-tools "$scratch" "$clone" "$debug_test_command"
