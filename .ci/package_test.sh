#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Checks the Debian packages that dpkg-buildpackage made for one
# architecture, wavegen and wavegen-sim: lintian, then what it does not
# check (dependencies, file lists, dates, the licence's text, and
# hardening-check); then unpacks both as dpkg -x would, and runs the
# unpacked wavegen-sim, also where a driver of the vendor's lies or is
# preloaded.
set -euo pipefail
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests" && pwd)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
# Named inputs, each NAME=VALUE:
#   packages           the folder that holds the packages
#   architecture       the Debian architecture of those to check
#   source_dir         the source they were built from, for its changelog
#   readelf            binutils' readelf
#   vendor_driver_dir  a stand-in for the vendor's driver, built for that
#                      architecture, which wavegen-sim must never call
#   driver_probe       the tests' program that takes the driver by name,
#                      built for that architecture too
# A foreign architecture's programs start through the emulator that
# WAVEGEN_TARGET_EMULATOR_FILE names (see test_support.sh).
packages='' architecture='' source_dir='' readelf='' vendor_driver_dir='' driver_probe=''
take_inputs packages architecture source_dir readelf vendor_driver_dir driver_probe -- "$@"
packages=$(cd "$packages" && pwd)
source_dir=$(cd "$source_dir" && pwd)
vendor_driver_dir=$(cd "$vendor_driver_dir" && pwd)
command -v lintian >/dev/null || skip "lintian (Debian package lintian) is not installed"
command -v hardening-check >/dev/null || skip "hardening-check (Debian package devscripts) is not installed"

work=''
scratch_folder work package

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
release_epoch=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
made=$(cd "$packages" && printf '%s ' *_"$version"_"$architecture".deb)
[ "$made" = "wavegen-dbgsym_${version}_$architecture.deb wavegen-sim-dbgsym_${version}_$architecture.deb wavegen-sim_${version}_$architecture.deb wavegen_${version}_$architecture.deb " ] ||
    fail "packages made: $made"
release_time=$(date -u -d "@$release_epoch" '+%Y-%m-%d %H:%M')
# lintian reads the packages together, as the debug symbols' documents are
# their package's.
expect_lintian_clean "$packages"/*_"${version}_$architecture".deb

# check_package NAME ELF_FILE DEPENDS FILES: what Debian's own tools do not
# check of the package: its dependencies, files and dates; and, unpacked
# into the scratch root, its copyright file and its ELF_FILE's hardening,
# as Debian's hardening-check sees it. lintian checks the rest: fields,
# descriptions, run paths, compressed files' time stamps, the changelog.
# DEPENDS: what it must depend on besides the C library.
check_package() {
    local name=$1 elf_file=$2 other_depends=$3 expected_files=$4
    local package="$packages/${name}_${version}_$architecture.deb"
    # Besides the C library, nothing that Debian has: the driver is the vendor's.
    local depends
    depends=$(dpkg-deb -f "$package" Depends)
    [[ "$depends" =~ ^"$other_depends"libc6\ \(\>=\ [0-9.]+\)$ ]] || fail "$name: Depends: $depends"

    local files
    # Each file by its path, and a link with its target.
    files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $6 ($7 == "->" ? "->" $8 : "") }' |
        LC_ALL=C sort | tr '\n' ' ')
    [ "$files" = "$expected_files" ] || fail "$name holds: $files"
    # Every entry, the control member's too, is dated as the release.
    local dated
    dated=$( (dpkg-deb -c "$package"; dpkg-deb --ctrl-tarfile "$package" | tar -tv) | awk '{ print $4, $5 }' | sort -u)
    [ "$dated" = "$release_time" ] || fail "$name: entries dated '$dated', not the release's $release_time"

    dpkg -x "$package" "$work/root"
    "$tests_dir/hardening_test.sh" "readelf=$readelf" recorded_flags= caller_flags= fortify_exemption= "$work/root/$elf_file" >/dev/null

    local doc="$work/root/usr/share/doc/$name"
    grep -qx 'License: Expat' "$doc/copyright" || fail "$name: copyright names no licence"
    # The licence's text, as LICENSES/MIT.txt has it below its copyright line.
    [ "$(sed -n '/^License: Expat$/,$ { /^License:/d; s/^ //; s/^\.$//; p }' "$doc/copyright")" = \
        "$(sed '1,/^Copyright/d' "$source_dir/LICENSES/MIT.txt" | sed '/./,$!d')" ] ||
        fail "$name: the copyright file's licence text is not that of LICENSES/MIT.txt"
}

check_package wavegen usr/bin/wavegen "" \
    "./usr/bin/wavegen ./usr/share/doc/wavegen/changelog.gz ./usr/share/doc/wavegen/copyright ./usr/share/man/man1/wavegen.1.gz "
check_package wavegen-sim usr/bin/wavegen-sim "" \
    "./usr/bin/wavegen-sim ./usr/lib/wavegen-sim/wavegen->../../bin/wavegen-sim ./usr/share/doc/wavegen-sim/changelog.gz ./usr/share/doc/wavegen-sim/copyright ./usr/share/man/man1/wavegen-sim.1.gz "
description=$(dpkg-deb -f "$packages/wavegen-sim_${version}_$architecture.deb" Description)
[[ "$description" == *"simulates the instrument"* && "$description" == *"drives no hardware"* ]] ||
    fail "wavegen-sim's description does not say that it simulates: $description"

# The unpacked wavegen-sim, from another folder, as it is.
root="$work/root"
call_log="$work/calls.log"
cd /
expect_run 0 "$complete_run_output" \
    env -i WAVEGEN_SIM_CALL_LOG="$call_log" "${target_emulator[@]}" "$root/usr/bin/wavegen-sim" 440 500
expect_complete_run_log "$call_log"
"$tests_dir/simulation_isolation_test.sh" "driver_probe=$driver_probe" "wavegen_sim=$root/usr/bin/wavegen-sim" \
    "vendor_driver_dir=$vendor_driver_dir"
echo "packages: wavegen and wavegen-sim with lintian, dependencies, files, dates, hardening and a run as expected"
