#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Runs commands on CI's lab PC (see prepare.sh), as root or as the user
# lab, from a login shell's environment: each of the documents' command
# blocks named (or several, joined by " + "), or the as-installed test, in
# a fresh clone of its own (the rebuild commands in a folder that holds the
# release's source package),
# after which the stand-in for the vendor's driver must have recorded
# nothing. Prints what each suite skipped there, and why.
#   commands.sh NAME...
set -euo pipefail
checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$checkout/.ci/lab-pc/lab_pc.sh"
who=$([ "$(id -u)" -eq 0 ] && echo root || echo "$(id -un), a user with sudo")
[ "${LD_LIBRARY_PATH:-}" = "$LAB_PC_DRIVER_DIR" ] ||
    { echo "LD_LIBRARY_PATH is '${LD_LIBRARY_PATH:-}', not the vendor's folder" >&2; exit 1; }
[ ! -s "$LAB_PC_RECORD" ] || { echo "the stand-in has a record already: $(cat "$LAB_PC_RECORD")" >&2; exit 1; }

work=$HOME/lab-pc
mkdir -p "$work"
for name in "$@"; do
    folder="$work/$(tr -c 'a-z0-9\n' - <<<"$name")"
    if [ "$name" = "as-installed test" ]; then
        # shellcheck disable=SC2016 # for the shell that runs it to expand
        command='AUTOPKGTEST_TMP=$(mktemp -d) bash debian/tests/installed'
    else
        # "A + B + ...": the blocks in their order, in one clone, as a reader runs them.
        command=""
        while read -r block; do
            command+=$("$checkout/tools/doc-block" "$block")$'\n'
        done <<<"${name// + /$'\n'}"
    fi
    if [ "$name" = "rebuild commands" ]; then
        run_in="$folder/source"
        mkdir -p "$run_in"
        cp "$LAB_PC_SOURCE"/* "$run_in/"
    else
        run_in="$folder/wavegen"
        git clone --quiet "$checkout" "$run_in"
    fi
    (cd "$run_in" && bash -euo pipefail -c "$command") >"$folder.log" 2>&1 ||
        { echo "$who: the $name failed: $command" >&2; tail -n 50 "$folder.log"; exit 1; }
    [ ! -s "$LAB_PC_RECORD" ] ||
        { echo "$who: the $name reached the vendor's driver: $(cat "$LAB_PC_RECORD")" >&2; exit 1; }
    shown=$command
    [[ "$name" != *" + "* ]] || shown="the blocks in this order"
    echo "$who: the $name passed, and the vendor's driver was neither loaded nor called: $shown"
    grep -h -E "tests passed|tests failed|^skipped: |^every step reached" "$folder.log" | sed 's/^/    /' || true
    # What skipped here, and why: the rows that look for an installed driver among them.
    find "$folder" -path '*/Testing/Temporary/LastTest.log' -exec grep -h -E \
        "^(skipped: |the loader's cache holds no stand-in)|would bind an installed driver" {} + 2>/dev/null |
        sort -u | sed 's/^/    /' || true
done
