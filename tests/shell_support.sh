# What the shell tests share; sourced, not run.

fail() { echo "FAIL: $*" >&2; exit 1; }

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

# The words that start a program built for the target: the emulator and its
# options for a cross build, nothing for a native one.
read -r -a target_emulator <<<"${WAVEGEN_TARGET_EMULATOR:-}"

# What wavegen prints when called without arguments. It needs no unit, yet
# proves that the loader found and bound a driver: the program binds every
# driver call at start-up, and without them it does not start.
usage_text=$'Usage:\n\twavegen freq ampl'
