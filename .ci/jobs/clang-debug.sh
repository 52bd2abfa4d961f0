#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# BUILDING.md's Debug test command with Clang in front.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone clang-debug
cd "$clone"
CC=clang CXX=clang++ bash -euo pipefail -c "$debug_test_command"
