# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What the shell tests share; sourced, not run.

fail() { echo "FAIL: $*" >&2; exit 1; }
# CTest reports the test as skipped, with the reason (SKIP_RETURN_CODE 77).
skip() { echo "skipped: $*"; exit 77; }

# take_inputs [--more] NAME... -- ARGUMENT...: sets each variable NAME from
# an argument NAME=VALUE; every NAME must be given. Any other argument is
# an error, but with --more: the first argument that is no such input ends
# them, and it and the rest are left in more_arguments. The caller declares
# each NAME first, empty, where a reader (and shellcheck) can see it.
take_inputs() {
    local names=() name more=0
    local -A given=()
    [ "$1" != --more ] || { more=1; shift; }
    while [ "$1" != -- ]; do
        names+=("$1")
        shift
    done
    shift
    while [ $# -gt 0 ] && [[ "$1" == *=* ]] && [[ " ${names[*]} " == *" ${1%%=*} "* ]]; do
        declare -g "$1"
        given[${1%%=*}]=1
        shift
    done
    # shellcheck disable=SC2034 # for the caller
    more_arguments=("$@")
    [ "$more" = 1 ] || [ $# -eq 0 ] || fail "unknown inputs: $*"
    for name in "${names[@]}"; do
        [ -n "${given[$name]:-}" ] || fail "no $name given"
    done
}

# scratch_folder VARIABLE NAME: a new folder for the script's own files, in
# VARIABLE, named for NAME; removed with all in it when the script exits.
# The caller declares VARIABLE first, as for take_inputs.
scratch_folders=()
remove_scratch_folders() { rm -rf "${scratch_folders[@]}"; }
scratch_folder() {
    local folder
    folder=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-$2-XXXXXX")
    scratch_folders+=("$folder")
    trap remove_scratch_folders EXIT
    declare -g "$1=$folder"
}

# expect_run STATUS OUTPUT COMMAND...: the command must exit with STATUS,
# print OUTPUT on standard output and nothing on standard error.
expect_run() {
    local expected_status=$1 expected_output=$2 status=0 output errors
    shift 2
    errors=$(mktemp)
    output=$("$@" 2>"$errors") || status=$?
    local written_errors
    written_errors=$(cat "$errors")
    rm -f "$errors"
    [ "$status" -eq "$expected_status" ] || fail "$* exited $status, not $expected_status"
    [ "$output" = "$expected_output" ] || fail "$* printed '$output'"
    [ -z "$written_errors" ] || fail "$* wrote to stderr: $written_errors"
}

# run_path READELF FILE [KIND]: the run path that FILE carries, of the KIND
# given (RUNPATH or RPATH) or of either, or nothing.
run_path() {
    local kind=${3:-R[UN]*PATH}
    "$1" --dynamic --wide "$2" | sed -n "s/.*($kind).*\\[\\(.*\\)\\]/\\1/p"
}

# The words that start a program built for the target, target_emulator:
# the emulator and its options for a cross build, nothing for a native one.
# The build writes them, each quoted as it is, to the file that
# WAVEGEN_TARGET_EMULATOR_FILE names.
# shellcheck disable=SC2034 # for the scripts that source this
target_emulator=()
if [ -n "${WAVEGEN_TARGET_EMULATOR_FILE:-}" ]; then
    # shellcheck source=/dev/null # the build makes it
    source "$WAVEGEN_TARGET_EMULATOR_FILE"
fi

# A caller's preloads and audit libraries never reach the programs that
# the tests start: on a lab PC they may name the vendor's driver. Each run
# of wavegen names its driver's folder itself, or starts from an empty
# environment.
unset LD_PRELOAD LD_AUDIT

# program_interpreter READELF PROGRAM: the loader that PROGRAM names, its
# path as the program has it.
program_interpreter() {
    local interpreter
    interpreter=$("$1" --program-headers --wide "$2" |
        sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
    [ -n "$interpreter" ] || fail "$2 names no program interpreter"
    echo "$interpreter"
}

# bound_driver READELF PROGRAM: the driver, by its soname, that the loader would
# bind for PROGRAM started from an empty environment, as the tests start
# it, in the loader's own words: its path, or "none" where the loader finds
# none or refuses what it finds, and so starts nothing. The loader is asked
# itself (ld.so --list, through the emulator for a cross build), which maps
# the libraries but runs none of their code: no search of our own could
# follow its caches, preloads, run paths and hardware folders as it does.
bound_driver() {
    local readelf=$1 program=$2 interpreter root="" listed status=0 i soname_pattern=${driver_soname//./\\.}
    interpreter=$(program_interpreter "$readelf" "$program") || exit 1
    # The emulator opens the program that it is given as it is named; the
    # target's loader is below its -L folder.
    for ((i = 0; i + 1 < ${#target_emulator[@]}; i++)); do
        [ "${target_emulator[i]}" != -L ] || root=${target_emulator[i + 1]}
    done
    listed=$(env -i "${target_emulator[@]}" "$root$interpreter" --list "$program" 2>&1) || status=$?
    local bound
    bound=$(sed -n "s/^[[:space:]]*$soname_pattern => \\(.*\\) (0x[0-9a-f]*)\$/\\1/p" <<<"$listed")
    # A driver that is preloaded binds the program's need of it by its
    # soname, and the list shows it by its path alone.
    local object
    while [ -z "$bound" ] && read -r object; do
        ! "$readelf" --dynamic --wide "$object" 2>/dev/null | grep -q "(SONAME).*\\[$soname_pattern\\]" ||
            bound=$object
    done < <(sed -n 's/^[[:space:]]*\(\/[^ ]*\) (0x[0-9a-f]*)$/\1/p' <<<"$listed")
    if [ -n "$bound" ]; then
        echo "$bound"
    elif [ "$status" -ne 0 ] && grep -q "error while loading shared libraries: .*$soname_pattern: " <<<"$listed"; then
        echo none
    else
        fail "the loader's list for $program names no $driver_soname: $listed"
    fi
}

# The driver's soname, as the build names it.
# shellcheck disable=SC2034 # for the scripts that source this
driver_soname=$(sed -n 's/^set(WAVEGEN_DRIVER_SONAME \([^ )]*\))$/\1/p' \
    "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt")
[ -n "$driver_soname" ] || fail "CMakeLists.txt names no WAVEGEN_DRIVER_SONAME"

# expected_text NAME [FREQ AMPL [STATUS]]: the text of NAME in
# expected_output.txt, with those numbers put in, as $(...) gives it: its
# last newline dropped.
expected_text() {
    local text
    text=$(sed -n "s/^$1\t//p" "$(dirname "${BASH_SOURCE[0]}")/expected_output.txt")
    [ -n "$text" ] || fail "expected_output.txt has no $1"
    text=${text//FREQ/${2:-}} text=${text//AMPL/${3:-}} text=${text//STATUS/${4:-}}
    printf '%b' "$text"
}

# What wavegen prints when called without arguments. It needs no unit, yet
# proves that the loader found and bound a driver: the program binds every
# driver call at start-up, and without them it does not start.
# shellcheck disable=SC2034 # for the scripts that source this
usage_text=$(expected_text usage_text)

# A complete run of wavegen 440 500: what it prints, and the functions
# that it calls, as the call log's lines begin, each followed by a space.
# shellcheck disable=SC2034 # for the scripts that source this
complete_run_output=$(expected_text echo_line 440 500 && expected_text done_line)
complete_run_calls="$(expected_text complete_run_calls) "
# expect_complete_run_log LOG: the call log LOG holds one complete run.
expect_complete_run_log() {
    [ "$(cut -d' ' -f1 "$1" | tr '\n' ' ')" = "$complete_run_calls" ] ||
        fail "the simulated driver recorded: $(cat "$1")"
}

# A run against the simulated driver told that no unit is connected
# (WAVEGEN_SIM_OPEN_STATUS=3), as wavegen prints it for 440 500.
# shellcheck disable=SC2034 # for the scripts that source this
no_unit_output=$(expected_text echo_line 440 500 && expected_text open_failure_line 440 500 3)

# expect_masquerade_run FOLDER SCRATCH: with wavegen-sim's masquerade
# folder FOLDER first on PATH, a script that runs plain wavegen runs the
# simulation, and its calls are in the log. The folder's wavegen must be
# the one found first, or the script would reach an installed wavegen, and
# whatever driver it binds. A foreign build's link is run through the
# emulator, which no PATH lookup reaches.
expect_masquerade_run() {
    local folder=$1 scratch=$2 found sweep
    found=$(PATH="$folder:$PATH" command -v wavegen || true)
    [ "$found" = "$folder/wavegen" ] || fail "with $folder first on PATH, wavegen is '$found'"
    printf '#!/bin/sh\nexec wavegen 440 500\n' >"$scratch/sweep" && chmod +x "$scratch/sweep"
    sweep=("$scratch/sweep")
    ((${#target_emulator[@]} == 0)) || sweep=("${target_emulator[@]}" "$folder/wavegen" 440 500)
    rm -f "$scratch/calls.log"
    expect_run 0 "$complete_run_output" env PATH="$folder:$PATH" WAVEGEN_SIM_HOLD_MS=0 \
        WAVEGEN_SIM_CALL_LOG="$scratch/calls.log" "${sweep[@]}"
    expect_complete_run_log "$scratch/calls.log"
}
