#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The Debian 12 tree: the ARM packages cross-built and undone
# (in-tree/cross-builds.sh), autopkgtest, and each ARM architecture's
# packages checked here, under qemu, with the shared ARM build's stand-in
# and probe.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree_release="$scratch/debian-12-tree/root/release"
mkdir -p "$tree_release"
cp "$release"/*.dsc "$release"/*.tar.xz "$release"/*_amd64.deb "$tree_release/"
for architecture in arm64 armhf; do
    mkdir "$tree_release/$architecture"
    cp "$release"/*.dsc "$release"/*.tar.xz "$tree_release/$architecture/"
done
clone_into_tree debian-12-tree
in_tree debian-12-tree bash /root/wavegen/.ci/in-tree/cross-builds.sh
for architecture in arm64 armhf; do
    mv "$tree_release"/*_"$architecture".deb "$release/"
    WAVEGEN_TARGET_EMULATOR_FILE="$(build_dir "$architecture")/tests/target_emulator/target_emulator.sh" \
        .ci/package_test.sh "packages=$release" "architecture=$architecture" "source_dir=$checkout" \
        readelf=readelf "vendor_driver_dir=$(build_dir "$architecture")/tests/vendor_driver_stand_in" \
        "driver_probe=$(build_dir "$architecture")/tests/driver_probe"
done
