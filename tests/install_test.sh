#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix as a user would, and checks what
# lands there: the program and its manual page by default, the simulated
# unit's component only when asked for, and no run path into the build tree.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
# Named inputs, each NAME=VALUE: build_dir; readelf, binutils' readelf;
# driver_dir, the driver folder that the build names, or empty.
take_inputs build_dir readelf driver_dir -- "$@"

scratch_folder work install
files_under() { (cd "$1" && find . \( -type f -o -type l \) | LC_ALL=C sort | tr '\n' ' '); }

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
listed=$(files_under "$work/prefix")
[ "$listed" = "./bin/wavegen ./share/man/man1/wavegen.1 " ] ||
    fail "installed: $listed"

# No run path but the driver folder, never one into the build tree, in the
# build tree's program as in the installed one.
for program in "$build_dir/src/wavegen" "$work/prefix/bin/wavegen"; do
    runpath=$(run_path "$readelf" "$program")
    [ "$runpath" = "$driver_dir" ] || fail "$program has run path '$runpath'"
done

# The wavegen-sim component, beside the program: its launcher, its
# manual page, and the driver in a folder of its own.
cmake --install "$build_dir" --prefix "$work/prefix" --component wavegen-sim >/dev/null
driver=$(cd "$work/prefix" && find . -name 'libps2000a.so*')
case "$driver" in
    ./lib*/wavegen/simulated_driver/libps2000a.so.2) ;;
    *) fail "simulated driver installed as '$driver'" ;;
esac
listed=$(files_under "$work/prefix")
[ "$listed" = "./bin/wavegen ./bin/wavegen-sim $driver ./share/man/man1/wavegen-sim.1 ./share/man/man1/wavegen.1 " ] ||
    fail "installed with the simulated driver: $listed"
expect_run 1 "$usage_text" \
    env -i LD_LIBRARY_PATH="$work/prefix/${driver%/*}" "${target_emulator[@]}" "$work/prefix/bin/wavegen"
if [ ${#target_emulator[@]} -eq 0 ]; then # the launcher starts the program itself
    expect_run 1 "$usage_text" env -i PATH=/usr/bin:/bin "$work/prefix/bin/wavegen-sim"
fi
echo "install: program, manual pages and the wavegen-sim component as expected"
