#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The release's packages, as Debian 12 builds them (make_release in
# lib.sh): lintian, blhc, the package checks, reprotest, the packages made
# the same from the trees that reprotest does not make, and piuparts.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
ls "$release"
# lintian reads each file once: the packages in package_test.sh.
expect_lintian_clean "$release"/*.dsc
blhc --all "$scratch/package-build.log"
# The package checks' stand-in for the vendor's driver and probe, which the
# release, built without its suite, did not build.
fresh_clone package-checks
log="$scratch/package-checks-build.log"
(cd "$clone" && cmake --preset default && cmake --build --preset default --target vendor_driver_stand_in driver_probe) \
    >"$log" 2>&1 || show_log "$log"
"$ci_dir/package_test.sh" "packages=$release" architecture=amd64 "source_dir=$checkout" readelf=readelf \
    "vendor_driver_dir=$clone/build/tests/vendor_driver_stand_in" "driver_probe=$clone/build/tests/driver_probe"
# reprotest: the package command twice, the second time with every
# variation that a root without other accounts can make (user_group needs
# accounts of its own); the suite changes no byte.
fresh_clone reprotest/wavegen
log="$scratch/reprotest.log"
(cd "$clone" && unshare --mount --propagation private --fork reprotest --no-diffoscope --vary=+all,-user_group \
    --store-dir="$scratch/reprotest-store" -c "$package_command_nocheck" . '../*.deb' -- null) >"$log" 2>&1 ||
    show_log "$log"
sed -n '/^Reproduction successful/,/^However/p' "$log" | grep -v '^However'
# What reprotest does not vary: an export without .git, another user's
# checkout, and the package command as it is.
"$ci_dir/reproducible_package_test.sh" "source_dir=$checkout"
# piuparts: both packages installed, removed and purged in a Debian 12
# base, which then holds what it held before.
log="$scratch/piuparts-12.log"
unshare --mount --propagation private --fork piuparts --basetgz="$scratch/piuparts-debian-12.tar.gz" \
    --distribution=bookworm "$release"/wavegen_*_amd64.deb "$release"/wavegen-sim_*_amd64.deb \
    >"$log" 2>&1 || show_log "$log"
grep -E 'INFO: (Installation of|PASS)' "$log"
