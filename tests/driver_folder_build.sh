#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Builds and installs wavegen as a user with the instrument's driver would,
# naming the driver's folder, and checks that the program finds it there
# with no help from the environment, while its wavegen-sim still reaches
# the simulated driver alone. The tests' stand-in for the vendor's driver,
# copied to a folder of its own, plays the installed driver. The folders'
# names hold what a shell would trip over: a quote, spaces and a dollar sign.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/test_support.sh"
# Named inputs: source_dir; vendor_driver (the library to play the
# installed driver); launcher, program and driver (where the build tree
# keeps wavegen-sim, wavegen and the simulated driver); readelf; then the
# options for the build, such as the compiler flags of this one.
take_inputs --more source_dir vendor_driver launcher program driver readelf -- "$@"
set -- "${more_arguments[@]}"

scratch_folder scratch driver-folder
work="$scratch/it's a folder for \$HOME"
mkdir -p "$work/driver"
cp "$vendor_driver" "$work/driver/libps2000a.so.2"

cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DWAVEGEN_BUILD_TESTS=OFF -DWAVEGEN_DRIVER_DIR="$work/driver" "$@" >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null

for built in "$work/build/src/wavegen" "$work/prefix/bin/wavegen"; do
    runpath=$(run_path "$readelf" "$built" RUNPATH)
    [ "$runpath" = "$work/driver" ] || fail "$built has RUNPATH '$runpath', not the driver folder"
    rm -f "$scratch/vendor.record"
    expect_run 1 "$usage_text" env -i VENDOR_DRIVER_RECORD="$scratch/vendor.record" "${target_emulator[@]}" "$built"
    [ "$(cat "$scratch/vendor.record")" = loaded ] || fail "$built did not load the driver of its run path"
done
# The library path that wavegen-sim gives the loader goes before the run path. Here,
# a dollar sign in the folder's name makes it refuse.
status=0
errors=$(env -i PATH=/usr/bin:/bin "$work/build/$launcher" 440 500 2>&1 >/dev/null) || status=$?
[ "$status" -eq 127 ] && [[ "$errors" == "wavegen-sim: cannot name "*"dollar sign" ]] ||
    fail "wavegen-sim under a dollar sign: status $status, $errors"
"$tests_dir/launcher_test.sh" "tree=$work/build" "launcher=$launcher" "program=$program" "driver=$driver" \
    "vendor_driver_dir=$work/driver"

# The same program with its run path of the older RPATH kind, as another
# toolchain may make it, which the loader would search before the library
# path: the tag of that entry of its dynamic section turned from
# DT_RUNPATH (29) into DT_RPATH (15), in a copy of the tree in a folder
# whose name the launcher takes. wavegen-sim still runs the simulated
# driver.
cp -a "$work/build" "$scratch/rpath build"
rpath_program="$scratch/rpath build/$program"
read -r dynamic_offset dynamic_size entry_size < <("$readelf" --section-headers --wide "$rpath_program" |
    sed -n 's/.* \.dynamic  *DYNAMIC  *[0-9a-f]*  *\([0-9a-f]*\)  *\([0-9a-f]*\)  *\([0-9a-f]*\) .*/\1 \2 \3/p')
dynamic_offset=$((16#$dynamic_offset)) dynamic_size=$((16#$dynamic_size)) entry_size=$((16#$entry_size))
entry=0
while [ $((entry * entry_size)) -lt "$dynamic_size" ]; do
    at=$((dynamic_offset + entry * entry_size))
    if [ "$(od -A n -t u1 -j "$at" -N 1 "$rpath_program" | tr -d ' ')" = 29 ]; then
        printf '\017' | dd of="$rpath_program" bs=1 seek="$at" conv=notrunc status=none
        break
    fi
    entry=$((entry + 1))
done
[ "$(run_path "$readelf" "$rpath_program" RPATH)" = "$work/driver" ] || fail "no RPATH made in $rpath_program"
rm -f "$scratch/vendor.record" "$scratch/calls.log"
expect_run 1 $'Found freq, ample = 440 500\nFailed to open picoscope with 3' \
    env -i PATH=/usr/bin:/bin VENDOR_DRIVER_RECORD="$scratch/vendor.record" WAVEGEN_SIM_OPEN_STATUS=3 \
    WAVEGEN_SIM_CALL_LOG="$scratch/calls.log" "$scratch/rpath build/$launcher" 440 500
[ ! -e "$scratch/vendor.record" ] || fail "wavegen-sim, with the program's RPATH, loaded the vendor's driver"
[ "$(cut -d' ' -f1 "$scratch/calls.log")" = ps2000aOpenUnit ] || fail "the simulated driver recorded no open"

echo "driver folder build: run path and loading as expected"
