#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Installs a build into a fresh prefix as a user would, under a umask that
# lets no one else read, and checks what lands there: the program and its
# manual page by default, wavegen-sim, its masquerade folder and its
# manual page only when asked for, folders that anyone may read, and no
# run path into the build tree.
# The build is one of its own, made as the suite's is: CMake writes the
# record of an install into the build folder, and the user's own folder,
# whose record undoes their install, is never written to.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
# Named inputs, each NAME=VALUE: source_dir; build_dir, the suite's build;
# readelf, binutils' readelf; driver_dir, the driver folder that the build
# names, or empty; then the options for the build, as the suite's has them.
source_dir='' build_dir='' readelf='' driver_dir=''
take_inputs --more source_dir build_dir readelf driver_dir -- "$@"
set -- "${more_arguments[@]}"

work=''
scratch_folder work install
files_under() { (cd "$1" && find . \( -type f -o -type l \) | LC_ALL=C sort | tr '\n' ' '); }
# Every folder of the prefix, each as "MODE PATH".
folder_modes() { (cd "$1" && find . -type d -exec stat -c '%a %n' {} + | LC_ALL=C sort | tr '\n' ' '); }

cmake -S "$source_dir" -B "$work/build" -G Ninja -DWAVEGEN_BUILD_TESTS=OFF -DWAVEGEN_DRIVER_DIR="$driver_dir" "$@" \
    >/dev/null
cmake --build "$work/build" >/dev/null
# A folder of the prefix's own, which the uninstall must leave as it is.
mkdir -p "$work/prefix/share"
touch "$work/prefix/share/kept"
umask 077
cmake --install "$work/build" --prefix "$work/prefix" >/dev/null
listed=$(files_under "$work/prefix")
[ "$listed" = "./bin/wavegen ./share/kept ./share/man/man1/wavegen.1 " ] ||
    fail "installed: $listed"

# No run path but the driver folder, never one into the build tree, in the
# suite's program, this build's and the installed one.
for program in "$build_dir/wavegen" "$work/build/wavegen" "$work/prefix/bin/wavegen"; do
    runpath=$(run_path "$readelf" "$program")
    [ "$runpath" = "$driver_dir" ] || fail "$program has run path '$runpath'"
done

# The wavegen-sim component, alone in a prefix of its own: it needs
# nothing of wavegen's.
cmake --install "$work/build" --prefix "$work/sim-prefix" --component wavegen-sim >/dev/null
listed=$(files_under "$work/sim-prefix")
[ "$listed" = "./bin/wavegen-sim ./lib/wavegen-sim/wavegen ./share/man/man1/wavegen-sim.1 " ] ||
    fail "installed with the component wavegen-sim: $listed"
modes=$(folder_modes "$work/prefix")
[ "$modes" = "755 . 755 ./bin 755 ./share 755 ./share/man 755 ./share/man/man1 " ] ||
    fail "folders made under umask 077: $modes"
modes=$(folder_modes "$work/sim-prefix")
[ "$modes" = "755 . 755 ./bin 755 ./lib 755 ./lib/wavegen-sim 755 ./share 755 ./share/man 755 ./share/man/man1 " ] ||
    fail "folders made under umask 077 with the component wavegen-sim: $modes"
runpath=$(run_path "$readelf" "$work/sim-prefix/bin/wavegen-sim")
[ -z "$runpath" ] || fail "wavegen-sim has run path '$runpath'"
expect_run 1 "$usage_text" env -i "${target_emulator[@]}" "$work/sim-prefix/bin/wavegen-sim"

# The masquerade folder, which must point at the installed wavegen-sim.
masquerade=$work/sim-prefix/lib/wavegen-sim
[ "$(readlink -f "$masquerade/wavegen")" = "$(readlink -f "$work/sim-prefix/bin/wavegen-sim")" ] ||
    fail "the masquerade folder's wavegen is $(readlink "$masquerade/wavegen")"
expect_masquerade_run "$masquerade" "$work"

# The uninstall removes every file that either install made, and every
# folder, but the prefix's own folder and file.
cmake -P "$work/build/uninstall.cmake" >/dev/null
left=$(cd "$work" && { find prefix sim-prefix 2>/dev/null || true; } | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "prefix prefix/share prefix/share/kept " ] || fail "left by the uninstall: $left"
echo "install: program, manual pages and the wavegen-sim component as expected, and the uninstall leaves nothing of them"
