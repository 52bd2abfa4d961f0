#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Starts a tree's wavegen-sim in every way a user might, and proves that
# each way ends in one of two outcomes: a run of the tree's wavegen against
# the tree's simulated unit, or status 127 with one line that begins
# "wavegen-sim:". A decoy wavegen that prints DECOY waits wherever a wrong
# program would be found, and a stand-in for the vendor's driver on the
# loader's path records being loaded; neither may ever be reached.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/shell_support.sh"
# Named inputs, each NAME=VALUE:
#   tree               the folder that holds the launcher, the program and the driver
#   launcher program driver
#                      where in the tree: wavegen-sim, wavegen, libps2000a.so.2
#   vendor_driver_dir  the folder of the stand-in for the vendor's driver
take_inputs tree launcher program driver vendor_driver_dir -- "$@"
[ ${#more_arguments[@]} -eq 0 ] || fail "unknown inputs: ${more_arguments[*]}"
# The rows start from folders of their own.
tree=$(cd "$tree" && pwd)
vendor_driver_dir=$(cd "$vendor_driver_dir" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-launcher-XXXXXX")
trap 'rm -rf "$work"' EXIT
vendor_record="$work/vendor.record"
call_log="$work/calls.log"

# copy_tree FOLDER: the tree's three files, in their places below FOLDER.
copy_tree() {
    local file
    for file in "$launcher" "$program" "$driver"; do
        mkdir -p "$1/$(dirname "$file")"
        cp -p "$tree/$file" "$1/$file"
    done
}
decoy() {
    mkdir -p "$1"
    printf '#!/bin/sh\necho DECOY\n' >"$1/wavegen"
    chmod +x "$1/wavegen"
}

# The ways of starting it. set_up ROW makes the row's folders in $row_dir
# and sets: command, the words that start it; run_in, the folder it starts
# from; outcome, "runs" or "refuses".
set_up() {
    local tree_copy="$row_dir/opt" bin="$row_dir/home/bin"
    run_in=$row_dir
    outcome=runs
    case $1 in
    "linked from another folder that holds a wavegen")
        copy_tree "$tree_copy"
        decoy "$bin"
        ln -s "$tree_copy/$launcher" "$bin/wavegen-sim"
        command=("$bin/wavegen-sim") ;;
    "by a relative link to a link")
        copy_tree "$tree_copy"
        decoy "$bin"
        mkdir "$row_dir/links"
        ln -s "$tree_copy/$launcher" "$row_dir/links/sim"
        ln -s ../../links/sim "$bin/wavegen-sim"
        command=("$bin/wavegen-sim") ;;
    "by a link named wavegen, first on PATH")
        copy_tree "$tree_copy"
        mkdir -p "$bin"
        ln -s "$tree_copy/$launcher" "$bin/wavegen"
        command=(env "PATH=$bin:/usr/bin:/bin" wavegen) ;;
    "with both programs linked into a folder on PATH")
        copy_tree "$tree_copy"
        mkdir -p "$bin"
        ln -s "$tree_copy/$launcher" "$bin/wavegen-sim"
        ln -s "$tree_copy/$program" "$bin/wavegen"
        command=(env "PATH=$bin:/usr/bin:/bin" wavegen-sim) ;;
    "through a linked folder")
        copy_tree "$tree_copy"
        ln -s "$tree_copy" "$row_dir/tree-link"
        command=("$row_dir/tree-link/$launcher") ;;
    "by its name alone, from its own folder")
        copy_tree "$tree_copy"
        run_in="$tree_copy/$(dirname "$launcher")"
        command=(sh "$(basename "$launcher")") ;;
    "without PATH, from a folder that holds a wavegen")
        copy_tree "$tree_copy"
        decoy "$row_dir/cwd"
        run_in="$row_dir/cwd"
        command=(env PATH=/nonexistent "$tree_copy/$launcher") ;;
    "by a link, without PATH")
        copy_tree "$tree_copy"
        decoy "$bin"
        ln -s "$tree_copy/$launcher" "$bin/wavegen-sim"
        command=(env PATH=/nonexistent "$bin/wavegen-sim") ;;
    "as a copy in another folder that holds a wavegen")
        copy_tree "$tree_copy"
        decoy "$bin"
        cp -p "$tree_copy/$launcher" "$bin/wavegen-sim"
        command=("$bin/wavegen-sim")
        outcome=refuses ;;
    "from a tree whose simulated driver was deleted")
        copy_tree "$tree_copy"
        rm "$tree_copy/$driver"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose program is set-user-ID")
        copy_tree "$tree_copy"
        chmod u+s "$tree_copy/$program"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree under a folder whose name holds "*)
        local folder="$row_dir/lab ${1#from a tree under a folder whose name holds } bench"
        copy_tree "$folder"
        command=("$folder/$launcher")
        outcome=refuses ;;
    *) fail "no such row: $1" ;;
    esac
}
rows=(
    "linked from another folder that holds a wavegen"
    "by a relative link to a link"
    "by a link named wavegen, first on PATH"
    "with both programs linked into a folder on PATH"
    "through a linked folder"
    "by its name alone, from its own folder"
    "without PATH, from a folder that holds a wavegen"
    "by a link, without PATH"
    "as a copy in another folder that holds a wavegen"
    "from a tree whose simulated driver was deleted"
    "from a tree whose program is set-user-ID"
    "from a tree under a folder whose name holds :"
    "from a tree under a folder whose name holds ;"
    'from a tree under a folder whose name holds $ORIGIN'
    'from a tree under a folder whose name holds $'
)

# Every row runs, and says what it saw, before the first failure is told.
failed_rows=()
for name in "${rows[@]}"; do
    row_dir="$work/row"
    rm -rf "$row_dir" "$vendor_record" "$call_log"
    mkdir "$row_dir"
    set_up "$name"
    status=0
    (cd "$run_in" && env LD_LIBRARY_PATH="$vendor_driver_dir" VENDOR_DRIVER_RECORD="$vendor_record" \
        WAVEGEN_SIM_CALL_LOG="$call_log" WAVEGEN_SIM_OPEN_STATUS=3 "${command[@]}" 440 500 \
        >"$work/out" 2>"$work/err") || status=$?
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    logged=$(cut -d' ' -f1,4 "$call_log" 2>/dev/null || true)
    printf '%s: status %d, stdout "%s", stderr "%s", call log "%s"%s\n' "$name" "$status" "${out//$'\n'/\\n}" "$err" \
        "$logged" "$([ ! -e "$vendor_record" ] || echo ", the vendor's driver: $(tr '\n' ' ' <"$vendor_record")")"
    if [ "$outcome" = runs ]; then
        # The simulated unit's open, told to find no unit, is the whole run.
        [ "$status" -eq 1 ] && [ "$out" = $'Found freq, ample = 440 500\nFailed to open picoscope with 3' ] &&
            [ -z "$err" ] && [ "$logged" = "ps2000aOpenUnit status=3" ]
    else
        [ "$status" -eq 127 ] && [ -z "$out" ] && [[ "$err" == "wavegen-sim: "* && "$err" != *$'\n'* ]] &&
            [ ! -e "$call_log" ]
    fi || failed_rows+=("$name: must have $outcome")
    [ ! -e "$vendor_record" ] || failed_rows+=("$name: loaded the vendor's driver")
    [[ "$out$err" != *DECOY* ]] || failed_rows+=("$name: ran a wavegen outside its tree")
done
[ ${#failed_rows[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failed_rows[@]}")"
echo "wavegen-sim: every way of starting it runs its own tree's simulated unit, or refuses"
