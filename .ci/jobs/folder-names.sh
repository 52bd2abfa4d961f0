#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# A user's folder may be named anything. One whose name holds a character
# that the build cannot take is refused by configure in one line.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
for character in ';' ':' '$'; do
    fresh_clone "lab$character 2026/wavegen"
    log=$( (cd "$clone" && cmake --preset default 2>&1) || true)
    [[ "$log" == *"CMake Error"* && "$log" == *"($character): $scratch/lab$character 2026/wavegen"* ]] ||
        { echo "configure in a folder named with $character: $log" >&2; false; }
    grep -F "($character): " <<<"$log"
done
