#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Clang on Debian 12: BUILDING.md's Clang test command; its Debug test
# command with Clang in front; and its package command with Clang in
# front, without the suite, which the first ran, in a clone of its own,
# whose folder takes the packages.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone clang
(cd "$clone" && bash -euo pipefail -c "$clang_test_command")
fresh_clone clang-debug
(cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$debug_test_command")
fresh_clone clang-package/wavegen
log="$scratch/clang-package.log"
(cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$package_command_nocheck") >"$log" 2>&1 ||
    show_log "$log"
ls "$scratch/clang-package"
