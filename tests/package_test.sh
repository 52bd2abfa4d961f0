#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Makes the Debian packages of this build, wavegen and wavegen-sim, reads
# their control fields and file lists, runs lintian and hardening-check on
# them, then installs both as dpkg -x would, moves them, and runs the
# installed launcher against the installed simulated unit.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/shell_support.sh"
# Named inputs, each NAME=VALUE:
#   make_deb              packaging/make_deb.cmake
#   deb_settings          the build's deb_settings.cmake
#   simulated_driver_dir  the folder of the simulated driver, to run the program
#   version architecture  what the package must say of itself
#   release_date          the changelog's top entry's date, which every file carries
#   readelf               binutils' readelf
#   sanitized             1: the sanitizers' runtimes are dependencies too
#   fortify_exemption     why this build cannot fortify libc calls; empty when it can
#   vendor_driver_dir     a stand-in for the vendor's driver, which wavegen-sim must never load
take_inputs make_deb deb_settings simulated_driver_dir version architecture release_date readelf sanitized \
    fortify_exemption vendor_driver_dir -- "$@"
[ ${#more_arguments[@]} -eq 0 ] || fail "unknown inputs: ${more_arguments[*]}"
command -v lintian >/dev/null || skip "lintian (Debian package lintian) is not installed"
command -v hardening-check >/dev/null || skip "hardening-check (Debian package devscripts) is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -DSETTINGS="$deb_settings" -DOUTPUT_DIR="$work" -P "$make_deb" >/dev/null
made=$(cd "$work" && ls -- *.deb | tr '\n' ' ')
[ "$made" = "wavegen-sim_${version}_$architecture.deb wavegen_${version}_$architecture.deb " ] ||
    fail "packages made: $made"
release_time=$(date -u -d "$release_date" '+%Y-%m-%d %H:%M')

# check_package NAME ELF_FILE DEPENDS FILES: the package's fields, files,
# dates, lintian's verdict, and, unpacked into the scratch root, its
# documents and its ELF_FILE's dependencies, run path and hardening.
# DEPENDS: what it must depend on besides the C library.
check_package() {
    local name=$1 elf_file=$2 other_depends=$3 expected_files=$4
    local package="$work/${name}_${version}_$architecture.deb"
    field() { dpkg-deb -f "$package" "$1"; }
    [ "$(field Package)" = "$name" ] || fail "Package: $(field Package)"
    [ "$(field Version)" = "$version" ] || fail "$name: Version: $(field Version), not $version"
    [ "$(field Architecture)" = "$architecture" ] || fail "$name: Architecture: $(field Architecture)"
    [ -n "$(field Maintainer)" ] && [ -n "$(field Section)" ] || fail "$name: no Maintainer or Section"
    [ "$(field Description | wc -l)" -ge 3 ] || fail "$name: no long description: $(field Description)"
    # Besides the C library, nothing that Debian has: the driver is the vendor's.
    local depends
    depends=$(field Depends)
    if [ "$sanitized" = 1 ]; then
        depends=$(echo "$depends" | sed -E 's/(^|, )lib(asan|ubsan)[0-9]+( \([^)]*\))?//g; s/^, //')
    fi
    [[ "$depends" =~ ^"$other_depends"libc6\ \(\>=\ ([0-9.]+)\)$ ]] ||
        fail "$name: Depends: $(field Depends)"
    local libc_version=${BASH_REMATCH[1]}

    local files
    files=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | LC_ALL=C sort | tr '\n' ' ')
    [ "$files" = "$expected_files" ] || fail "$name holds: $files"
    # Every entry, the control member's too, is dated as the release.
    local dated
    dated=$( (dpkg-deb -c "$package"; dpkg-deb --ctrl-tarfile "$package" | tar -tv) | awk '{ print $4, $5 }' | sort -u)
    [ "$dated" = "$release_time" ] || fail "$name: entries dated '$dated', not the release's $release_time"
    expect_lintian_clean "$package" "$fortify_exemption"

    dpkg -x "$package" "$work/root"
    local elf="$work/root/$elf_file" newest_glibc runpath
    # The C library as new as the newest GLIBC_ version that the file asks for.
    newest_glibc=$("$readelf" --version-info --wide "$elf" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p' |
        sort -V | tail -n 1)
    [ "$libc_version" = "$newest_glibc" ] ||
        fail "$name: Depends: $(field Depends), but the newest GLIBC_ needed is $newest_glibc"
    runpath=$(run_path "$readelf" "$elf")
    [ -z "$runpath" ] || fail "$elf_file carries the run path $runpath"
    "$tests_dir/hardening_test.sh" "readelf=$readelf" "fortify_exemption=$fortify_exemption" "$elf" >/dev/null

    local doc="$work/root/usr/share/doc/$name"
    grep -qx 'License: Expat' "$doc/copyright" || fail "$name: copyright names no licence"
    [ "$(zcat "$doc/changelog.gz" | head -n 1)" = "wavegen ($version) unstable; urgency=medium" ] ||
        fail "$name: changelog starts: $(zcat "$doc/changelog.gz" | head -n 1)"
    local compressed header
    for compressed in "$doc/changelog.gz" "$work/root/usr/share/man/man1/"*.gz; do
        # Bytes 4 to 8: the flags, where 8 says a name follows, and the time stamp.
        header=$(od -A n -t x1 -j 3 -N 5 "$compressed" | tr -d ' \n')
        [ "$header" = 0000000000 ] || fail "$compressed carries a name or a time stamp: $header"
    done
}

check_package wavegen usr/bin/wavegen "" \
    "./usr/bin/wavegen ./usr/share/doc/wavegen/changelog.gz ./usr/share/doc/wavegen/copyright ./usr/share/man/man1/wavegen.1.gz "
driver_dir=$(cd "$work" && dpkg-deb -c "wavegen-sim_${version}_$architecture.deb" |
    sed -n 's|.* \./\(usr/lib/[^ ]*/wavegen/simulated_driver\)/libps2000a\.so\.2$|\1|p')
[ -n "$driver_dir" ] || fail "wavegen-sim holds no simulated driver under usr/lib/<multiarch>/wavegen/"
check_package wavegen-sim "$driver_dir/libps2000a.so.2" "wavegen (= $version), " \
    "./usr/bin/wavegen-sim ./$driver_dir/libps2000a.so.2 ./usr/share/doc/wavegen-sim/changelog.gz ./usr/share/doc/wavegen-sim/copyright ./usr/share/man/man1/wavegen-sim.1.gz "
description=$(dpkg-deb -f "$work/wavegen-sim_${version}_$architecture.deb" Description)
[[ "$description" == *"simulates the instrument"* && "$description" == *"drives no hardware"* ]] ||
    fail "wavegen-sim's description does not say that it simulates: $description"

# The program alone, against the build's simulated driver: the loader binds it.
expect_run 1 "$usage_text" \
    env -i LD_LIBRARY_PATH="$simulated_driver_dir" "${target_emulator[@]}" "$work/root/usr/bin/wavegen"

# Both installed, as by dpkg -x, in a root that is then moved: from another
# folder, wavegen-sim runs that root's wavegen against that root's simulated
# unit. A foreign program starts through the emulator: its place is taken
# by a script that starts it so, which leaves the launcher as it is.
mv "$work/root" "$work/moved root"
root="$work/moved root"
if [ ${#target_emulator[@]} -gt 0 ]; then
    mv "$root/usr/bin/wavegen" "$work/wavegen.target"
    printf '#!/bin/sh\nexec %s "$@"\n' "$(printf '%q ' "${target_emulator[@]}" "$work/wavegen.target")" \
        >"$root/usr/bin/wavegen"
    chmod +x "$root/usr/bin/wavegen"
fi
call_log="$work/calls.log"
cd /
expect_run 0 $'Found freq, ample = 440 500\nDone' \
    env -i PATH=/usr/bin:/bin WAVEGEN_SIM_CALL_LOG="$call_log" "$root/usr/bin/wavegen-sim" 440 500
[ "$(cut -d' ' -f1 "$call_log" | tr '\n' ' ')" = "ps2000aOpenUnit ps2000aSetSigGenBuiltIn ps2000aCloseUnit " ] ||
    fail "the installed simulated unit recorded: $(cat "$call_log")"
expect_run 1 $'Found freq, ample = 440 500\nFailed to open picoscope with 3' \
    env -i PATH=/usr/bin:/bin WAVEGEN_SIM_OPEN_STATUS=3 "$root/usr/bin/wavegen-sim" 440 500
"$tests_dir/launcher_test.sh" "tree=$root" launcher=usr/bin/wavegen-sim program=usr/bin/wavegen \
    "driver=$driver_dir/libps2000a.so.2" "vendor_driver_dir=$vendor_driver_dir"
echo "packages: wavegen and wavegen-sim with fields, files, lintian, hardening and a run as expected"
