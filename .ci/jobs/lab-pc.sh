#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The lab PC, a newcomer's machine: a bare Debian 12 tree with the
# vendor's driver installed in each of its ways (in-tree/lab-pc.sh), whose
# stand-in no command may reach. On it: the documents walked as root,
# without sudo (in-tree/walk.sh), with BUILDING.md's test commands at
# Release, at Debug and against the driver folder, its package, source
# package and rebuild commands, and CONTRIBUTING.md's contributor checks;
# BUILDING.md's cross builds for arm64 and armhf and their undo, and
# autopkgtest (in-tree/cross-builds.sh), the ARM packages then checked
# here, under qemu, with the shared ARM builds' stand-in and probe; then
# sudo and a user who has it, and the walk as that user, with the test
# commands at Release and against the driver folder and the package and
# source package commands. The as-installed test runs as both.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree=lab-pc
clone_into_tree "$tree"
cp -a "$clone" "$scratch/$tree/root/wavegen-for-lab"
release_into_tree "$tree"
for architecture in arm64 armhf; do
    mkdir "$scratch/$tree/root/release/$architecture"
    cp "$release"/*.dsc "$release"/*.tar.xz "$scratch/$tree/root/release/$architecture/"
done
# The stand-in, built here for the tree's C library, Debian 12's too: the
# bare tree has no compiler before the walk brings one.
gcc -std=c11 -O2 -Wall -Wextra -Werror -fPIC -shared -I"$checkout/driver_interface" \
    -DRECORD_FILE="\"$lab_pc_record\"" -Wl,--version-script="$checkout/simulated_driver/ps2000a.map" \
    -Wl,-soname,"$driver_soname" -o "$scratch/$tree/root/release/stand-in.so" "$ci_dir/vendor_driver_stand_in.c"
in_tree "$tree" bash /root/wavegen/.ci/in-tree/lab-pc.sh /root/release/stand-in.so "$(gcc -print-multiarch)"

walk "$tree" root --record "$lab_pc_record" "test command" "debug test command" "driver folder test command" \
    "package command" "source package command" "rebuild commands" "contributor packages" \
    "contributor checks command" "as-installed test"

in_tree "$tree" bash /root/wavegen/.ci/in-tree/cross-builds.sh
[ ! -s "$scratch/$tree$lab_pc_record" ] || fail "the cross builds or autopkgtest reached the vendor's driver"
for architecture in arm64 armhf; do
    mv "$scratch/$tree/root/release"/*_"$architecture".deb "$release/"
    WAVEGEN_TARGET_EMULATOR_FILE="$(build_dir "$architecture")/tests/target_emulator/target_emulator.sh" \
        "$ci_dir/package_test.sh" "packages=$release" "architecture=$architecture" "source_dir=$checkout" \
        readelf=readelf "vendor_driver_dir=$(build_dir "$architecture")/tests/vendor_driver_stand_in" \
        "driver_probe=$(build_dir "$architecture")/tests/driver_probe"
done

in_tree "$tree" bash /root/wavegen/.ci/in-tree/add-user.sh /root/wavegen-for-lab
walk "$tree" user --record "$lab_pc_record" "test command" "driver folder test command" "package command" \
    "source package command" "as-installed test"
