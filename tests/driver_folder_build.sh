#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Builds and installs wavegen as a user with the instrument's driver would,
# naming the driver's folder, and checks that the program finds it there
# with no help from the environment, while wavegen-sim carries no run path
# and never loads it. The tests' stand-in for the vendor's driver, copied
# to a folder of its own, plays the installed driver. The folders' names
# hold what a shell would trip over: a quote, spaces and a dollar sign.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/test_support.sh"
# Named inputs: source_dir; vendor_driver (the library to play the
# installed driver); readelf; then the options for the build, such as the
# compiler flags of this one.
source_dir='' vendor_driver='' readelf=''
take_inputs --more source_dir vendor_driver readelf -- "$@"
set -- "${more_arguments[@]}"

scratch=''
scratch_folder scratch driver-folder
work="$scratch/it's a folder for \$HOME"
mkdir -p "$work/driver"
cp "$vendor_driver" "$work/driver/$driver_soname"

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DWAVEGEN_BUILD_TESTS=OFF -DWAVEGEN_DRIVER_DIR="$work/driver" "$@" >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" --component wavegen-sim >/dev/null

for built in "$work/build/wavegen" "$work/prefix/bin/wavegen"; do
    runpath=$(run_path "$readelf" "$built" RUNPATH)
    [ "$runpath" = "$work/driver" ] || fail "$built has RUNPATH '$runpath', not the driver folder"
    rm -f "$scratch/vendor.record"
    expect_run 1 "$usage_text" env -i VENDOR_DRIVER_RECORD="$scratch/vendor.record" "${target_emulator[@]}" "$built"
    [ "$(cat "$scratch/vendor.record")" = loaded ] || fail "$built did not load the driver of its run path"
done
for built in "$work/build/wavegen-sim" "$work/prefix/bin/wavegen-sim"; do
    runpath=$(run_path "$readelf" "$built")
    [ -z "$runpath" ] || fail "$built has the run path '$runpath'"
    rm -f "$scratch/vendor.record"
    expect_run 1 "$no_unit_output" \
        env -i VENDOR_DRIVER_RECORD="$scratch/vendor.record" WAVEGEN_SIM_OPEN_STATUS=3 \
        "${target_emulator[@]}" "$built" 440 500
    [ ! -e "$scratch/vendor.record" ] || fail "$built loaded the driver of the build's folder"
done
# A folder without the driver by its soname, as one with the development
# link's name alone, is named in the refusal, an error of the configure's
# own, and not kept: the next configure without the option builds against
# the simulated driver.
mkdir "$work/no driver"
cp "$vendor_driver" "$work/no driver/${driver_soname%.*}"
status=0
refusal=$(cmake -S "$source_dir" -B "$work/refused" -G Ninja -DWAVEGEN_BUILD_TESTS=OFF \
    -DWAVEGEN_DRIVER_DIR="$work/no driver" "$@" 2>&1 >/dev/null) || status=$?
if [ "$status" -eq 0 ] || [[ "$refusal" != "CMake Error at "*"without $driver_soname: $work/no driver"* ]] ||
    [[ "$refusal" == *NOTFOUND* ]]; then
    fail "configure with a folder without the driver exited $status: $refusal"
fi
cmake -S "$source_dir" -B "$work/refused" >/dev/null || fail "the configure after the refusal failed"
! grep -q '^WAVEGEN_DRIVER_DIR:PATH=.' "$work/refused/CMakeCache.txt" || fail "the refused folder stayed in the cache"
echo "driver folder build: run path and loading as expected, and a folder without the driver refused"

