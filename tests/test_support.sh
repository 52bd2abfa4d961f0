# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What the shell tests share; sourced, not run.

fail() { echo "FAIL: $*" >&2; exit 1; }
# CTest reports the test as skipped, with the reason (SKIP_RETURN_CODE 77).
skip() { echo "skipped: $*"; exit 77; }

# take_inputs NAME... -- ARGUMENT...: sets each variable NAME from an
# argument NAME=VALUE. The first argument that is no such input ends them;
# it and the rest are left in more_arguments. Every NAME must be given.
take_inputs() {
    local names=() name
    while [ "$1" != -- ]; do
        names+=("$1")
        shift
    done
    shift
    while [ $# -gt 0 ] && [[ "$1" == *=* ]] && [[ " ${names[*]} " == *" ${1%%=*} "* ]]; do
        declare -g "$1"
        shift
    done
    more_arguments=("$@")
    for name in "${names[@]}"; do
        [ -n "${!name+set}" ] || fail "no $name given"
    done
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

# expect_lintian_clean FILE...: lintian finds nothing in the packages or
# source packages given, its info and pedantic tags included. Its own
# advice against running as root is no finding about them. The source
# follows the policy of Debian 12, the oldest release that it is built for:
# a lintian that knows a newer policy calls that out of date, and no one
# Standards-Version satisfies the lintian of both releases.
expect_lintian_clean() {
    local allowed=() newest_policy findings
    newest_policy=$(grep -o '"version" : "[0-9.]*"' /usr/share/lintian/data/debian-policy/releases.json |
        grep -o '[0-9][0-9.]*' | sort -V | tail -n 1)
    if [ "$(printf '%s\n' "$newest_policy" 4.6.2.0 | sort -V | tail -n 1)" != 4.6.2.0 ]; then
        echo "lintian's out-of-date-standards-version exempt: it knows policy $newest_policy, the source follows Debian 12's"
        allowed=(--suppress-tags out-of-date-standards-version)
    fi
    findings=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${allowed[@]}" "$@" 2>&1 |
        grep -v '^running with root privileges is not recommended!$') || true
    [ -z "$findings" ] || fail "lintian: $findings"
}

# run_path READELF FILE [KIND]: the run path that FILE carries, of the KIND
# given (RUNPATH or RPATH) or of either, or nothing.
run_path() {
    local kind=${3:-R[UN]*PATH}
    "$1" --dynamic --wide "$2" | sed -n "s/.*($kind).*\\[\\(.*\\)\\]/\\1/p"
}

# program_interpreter READELF FILE: the loader that the program FILE names.
program_interpreter() {
    "$1" --program-headers --wide "$2" | sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p'
}

# The words that start a program built for the target, target_emulator:
# the emulator and its options for a cross build, nothing for a native one;
# and target_root, the folder below which the emulator finds the target's
# loader. The build writes them, each quoted as it is, to the file that
# WAVEGEN_TARGET_EMULATOR_FILE names.
target_emulator=()
target_root=""
if [ -n "${WAVEGEN_TARGET_EMULATOR_FILE:-}" ]; then
    source "$WAVEGEN_TARGET_EMULATOR_FILE"
fi

# What wavegen prints when called without arguments. It needs no unit, yet
# proves that the loader found and bound a driver: the program binds every
# driver call at start-up, and without them it does not start.
usage_text=$'Usage:\n\twavegen freq ampl'
