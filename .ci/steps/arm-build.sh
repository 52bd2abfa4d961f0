#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# arm-build.sh ARCHITECTURE: the suite for that architecture, built in a
# fresh clone, in build_dir ARCHITECTURE. arm64's emulator is started from
# a folder whose name holds a space and a quote, which every program start
# must pass on as one word.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
architecture=$1
emulator=()
if [ "$architecture" = arm64 ]; then
    emulator_dir="$scratch/the emulator's folder"
    mkdir "$emulator_dir"
    ln -s "$(command -v qemu-aarch64)" "$emulator_dir/qemu-aarch64"
    emulator=(-DWAVEGEN_QEMU="$emulator_dir/qemu-aarch64")
fi
fresh_clone "$architecture"
log="$scratch/$architecture-build.log"
(cd "$clone" && cmake --preset "$architecture" "${emulator[@]}" && cmake --build --preset "$architecture") >"$log" 2>&1 ||
    show_log "$log"
echo "$architecture build: $(tail -n 1 "$log")"
