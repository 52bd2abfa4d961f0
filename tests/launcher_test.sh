#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Starts a tree's wavegen-sim in every way a user might, and proves that
# each way ends in one of two outcomes: a run of the tree's wavegen against
# the tree's simulated driver, or status 127 with one line that begins
# "wavegen-sim:". A decoy wavegen that prints DECOY waits wherever a wrong
# program would be found, and a stand-in for the vendor's driver records
# being loaded and called; it is on the caller's LD_LIBRARY_PATH and, run
# as root on the build machine's own architecture, in the loader's cache
# too, as a vendor installs it. wavegen must never call it.
set -euo pipefail
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tests_dir/test_support.sh"
# Named inputs, each NAME=VALUE:
#   tree               the folder that holds the launcher, the program and the driver
#   launcher program driver
#                      where in the tree: wavegen-sim, wavegen, libps2000a.so.2
#   vendor_driver_dir  the folder of the stand-in for the vendor's driver
# A foreign tree's programs start through the emulator that
# WAVEGEN_TARGET_EMULATOR_FILE names (see test_support.sh).
take_inputs tree launcher program driver vendor_driver_dir -- "$@"
# The rows start from folders of their own.
tree=$(cd "$tree" && pwd)
vendor_driver_dir=$(cd "$vendor_driver_dir" && pwd)

# Root on the build machine's architecture: the whole table runs in a
# private mount namespace in which the loader's cache also knows the
# stand-in, so that any start that fell through to the cache would show.
# The machine's own cache stays as it is.
emulated=$([ ${#target_emulator[@]} -eq 0 ] || echo yes)
cache_reason=""
if [ -n "$emulated" ]; then
    cache_reason="the target's programs run under an emulator, for which this machine's loader cache indexes nothing"
elif [ "$(id -u)" -ne 0 ]; then
    cache_reason="not root, so no private mount namespace in which to put the stand-in in the loader's cache"
elif ! command -v unshare >/dev/null || ! command -v mount >/dev/null || ! command -v ldconfig >/dev/null; then
    cache_reason="no unshare, mount or ldconfig to make a private loader cache with"
elif ! unshare --mount --propagation private true 2>/dev/null; then
    # In a chroot whose root folder is no mount point, for one.
    cache_reason="no mount namespace can be made private here"
fi
if [ -z "$cache_reason" ] && [ -z "${WAVEGEN_LAUNCHER_TEST_CACHE:-}" ]; then
    scratch_folder cache_dir launcher-cache
    printf 'include /etc/ld.so.conf\n%s\n' "$vendor_driver_dir" >"$cache_dir/ld.so.conf"
    # -X: no link in the machine's folders is made or changed.
    ldconfig -X -C "$cache_dir/ld.so.cache" -f "$cache_dir/ld.so.conf"
    status=0
    WAVEGEN_LAUNCHER_TEST_CACHE="$cache_dir/ld.so.cache" unshare --mount --propagation private \
        bash -euo pipefail -c 'mount --bind "$WAVEGEN_LAUNCHER_TEST_CACHE" /etc/ld.so.cache && exec bash "$@"' \
        launcher-test "${BASH_SOURCE[0]}" "$@" || status=$?
    exit "$status"
fi

scratch_folder work launcher
# Searchable by anyone, for the rows that run as another user; the
# records are written by whoever runs.
chmod 755 "$work"
mkdir -m 1777 "$work/records"
vendor_record="$work/records/vendor.record"
call_log="$work/records/calls.log"

if [ -n "${WAVEGEN_LAUNCHER_TEST_CACHE:-}" ]; then
    # The fixture holds: without wavegen-sim, the tree's wavegen reaches the
    # stand-in through the cache alone.
    env -i VENDOR_DRIVER_RECORD="$vendor_record" "$tree/$program" 440 500 >/dev/null || true
    [ -e "$vendor_record" ] && [ "$(tr '\n' ' ' <"$vendor_record")" = "loaded ps2000aOpenUnit " ] ||
        fail "the private loader cache does not lead to the stand-in for the vendor's driver"
    rm -f "$vendor_record"
    echo "the loader's cache, in this private mount namespace, leads to the stand-in for the vendor's driver"
else
    echo "the loader's cache holds no stand-in: $cache_reason"
fi

# A program built with AddressSanitizer stops where any library is
# preloaded before the sanitizer's runtime.
preload_reason=""
if [ -n "$emulated" ]; then
    preload_reason="the build machine's shell would preload the target's library"
elif grep -q -a 'libasan\.so' "$tree/$program"; then
    preload_reason="the sanitizers' runtime must be loaded before any preloaded library"
fi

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
# patch_byte FILE OFFSET OCTAL: one byte of FILE changed in place.
patch_byte() {
    printf "\\$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
# The ELF machine of a file, the two bytes at 18, as its own byte order has them.
elf_machine() {
    local bytes
    read -r -a bytes <<<"$(od -A n -t u1 -j 5 -N 1 "$1") $(od -A n -t u1 -j 18 -N 2 "$1")"
    if [ "${bytes[0]}" = 1 ]; then echo $((bytes[1] + 256 * bytes[2])); else echo $((256 * bytes[1] + bytes[2])); fi
}
# The words that run a row as nobody, and why no row can run so here, or
# nothing: worked out once, for every such row.
as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody 2>/dev/null || echo 65534)" --clear-groups)
as_nobody_reason=""
if [ -n "$emulated" ]; then
    as_nobody_reason="under an emulator the kernel runs qemu, not the program, so its mode bits and capabilities do nothing"
elif [ -n "$cache_reason" ]; then
    as_nobody_reason="$cache_reason, where a loader in secure mode would look"
elif ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    as_nobody_reason="no setpriv (util-linux) or no user nobody to run as"
elif ! "${as_nobody[@]}" test -x "$work"; then
    as_nobody_reason="nobody cannot search $work"
fi

# The ways of starting it. set_up ROW makes the row's folders in $row_dir
# and sets: command, the words that start it; run_in, the folder it starts
# from; outcome, "runs" or "refuses"; shown, text that the refusal's line
# must hold; vendor_loads, "yes" where the caller's own shell loads the
# stand-in, which wavegen still must never call; loader_complains, "yes"
# where the loader of the caller's own shell and its children says that a
# library of the caller's cannot be loaded, which is not the launcher's
# line; skip_reason, why the row cannot run here.
set_up() {
    local tree_copy="$row_dir/opt" bin="$row_dir/home/bin"
    run_in=$row_dir
    outcome=runs
    shown=""
    vendor_loads=""
    loader_complains=""
    skip_reason=""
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
    "by its path from the tree, with an exported CDPATH that leads to a tree of the vendor's driver")
        # Were the launcher's folder looked up through CDPATH, it would run
        # the other tree, whose driver is the stand-in.
        copy_tree "$tree_copy"
        copy_tree "$row_dir/cdpath/other"
        cp "$vendor_driver_dir/libps2000a.so.2" "$row_dir/cdpath/other/$driver"
        run_in=$tree_copy
        command=(env "CDPATH=$row_dir/cdpath/other" sh "$launcher") ;;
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
    "with a caller's LD_PRELOAD of another library")
        copy_tree "$tree_copy"
        command=(env LD_PRELOAD=libm.so.6 "$tree_copy/$launcher")
        skip_reason=$preload_reason ;;
    "from a tree whose program is set-user-ID, run by nobody")
        copy_tree "$tree_copy"
        chmod u+s "$tree_copy/$program"
        command=("${as_nobody[@]}" "$tree_copy/$launcher")
        skip_reason=$as_nobody_reason ;;
    "from a tree whose program is set-group-ID, run by nobody")
        copy_tree "$tree_copy"
        chmod g+s "$tree_copy/$program"
        command=("${as_nobody[@]}" "$tree_copy/$launcher")
        skip_reason=$as_nobody_reason ;;
    "from a tree whose program has a file capability, run by nobody")
        copy_tree "$tree_copy"
        command=("${as_nobody[@]}" "$tree_copy/$launcher")
        skip_reason=$as_nobody_reason
        if [ -z "$skip_reason" ]; then
            if ! command -v setcap >/dev/null; then
                skip_reason="setcap (Debian package libcap2-bin) is not installed"
            else
                setcap cap_net_raw+ep "$tree_copy/$program"
            fi
        fi ;;
    "from a tree under a folder whose name holds a backslash")
        copy_tree "$row_dir/lab\\bench"
        command=("$row_dir/lab\\bench/$launcher") ;;
    "from a tree under a folder whose name ends in a newline")
        copy_tree "$row_dir/lab"$'\n'
        command=("$row_dir/lab"$'\n'"/$launcher") ;;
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
    "from a tree whose simulated driver was cut short")
        copy_tree "$tree_copy"
        truncate -s "$(($(stat -c %s "$tree_copy/$driver") / 2))" "$tree_copy/$driver"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose simulated driver was emptied")
        copy_tree "$tree_copy"
        : >"$tree_copy/$driver"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose simulated driver is built for another machine")
        # Its header names another machine, the only mark by which the
        # loader would pass it over: 62 (x86-64) or, on x86-64, 183 (arm64).
        copy_tree "$tree_copy"
        if [ "$(elf_machine "$tree_copy/$driver")" = 62 ]; then
            patch_byte "$tree_copy/$driver" 18 267
        else
            patch_byte "$tree_copy/$driver" 18 076
        fi
        patch_byte "$tree_copy/$driver" 19 000
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose program is a link to the launcher")
        # As "ln -sf wavegen-sim wavegen" beside it makes.
        copy_tree "$tree_copy"
        rm "$tree_copy/$program"
        ln -s "$tree_copy/$launcher" "$tree_copy/$program"
        command=("$tree_copy/$program")
        outcome=refuses ;;
    "from a tree whose program is a wrapper script that empties the environment")
        copy_tree "$tree_copy"
        mv "$tree_copy/$program" "$tree_copy/$program.real"
        printf '#!/bin/sh\nexec env -i "$0.real" "$@"\n' >"$tree_copy/$program"
        chmod +x "$tree_copy/$program"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose program is a symbolic link loop")
        copy_tree "$tree_copy"
        rm "$tree_copy/$program"
        ln -s "$(basename "$program").loop" "$tree_copy/$program"
        ln -s "$(basename "$program")" "$tree_copy/$program.loop"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "from a tree whose program has no run bit")
        copy_tree "$tree_copy"
        chmod a-x "$tree_copy/$program"
        command=("$tree_copy/$launcher")
        outcome=refuses ;;
    "with a caller's LD_PRELOAD of the vendor's driver")
        copy_tree "$tree_copy"
        command=(env "LD_PRELOAD=$vendor_driver_dir/libps2000a.so.2" "$tree_copy/$launcher")
        outcome=refuses
        vendor_loads=yes
        loader_complains=yes # when the stand-in's path holds a space, at which the loader splits
        skip_reason=$preload_reason ;;
    "with a caller's LD_AUDIT of a library named as the driver")
        copy_tree "$tree_copy"
        command=(env "LD_AUDIT=/nonexistent/libps2000a.so.2" "$tree_copy/$launcher")
        outcome=refuses
        loader_complains=yes ;;
    "from a tree whose simulated driver was deleted, under a folder named with a backslash, a newline and an escape")
        local folder="$row_dir/lab\\ "$'\n\033'" bench"
        copy_tree "$folder"
        rm "$folder/$driver"
        command=("$folder/$launcher")
        outcome=refuses
        shown='lab\\ \n\033 bench' ;;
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
    "by its path from the tree, with an exported CDPATH that leads to a tree of the vendor's driver"
    "without PATH, from a folder that holds a wavegen"
    "by a link, without PATH"
    "with a caller's LD_PRELOAD of another library"
    # The kernel runs the loader, not the program's file: its mode bits
    # and capabilities give no privilege, and the loader stays out of
    # secure mode, in which it would search the cache alone.
    "from a tree whose program is set-user-ID, run by nobody"
    "from a tree whose program is set-group-ID, run by nobody"
    "from a tree whose program has a file capability, run by nobody"
    "from a tree under a folder whose name holds a backslash"
    "from a tree under a folder whose name ends in a newline"
    "as a copy in another folder that holds a wavegen"
    "from a tree whose simulated driver was deleted"
    "from a tree whose simulated driver was cut short"
    "from a tree whose simulated driver was emptied"
    "from a tree whose simulated driver is built for another machine"
    "from a tree whose program is a link to the launcher"
    "from a tree whose program is a wrapper script that empties the environment"
    "from a tree whose program is a symbolic link loop"
    "from a tree whose program has no run bit"
    "with a caller's LD_PRELOAD of the vendor's driver"
    "with a caller's LD_AUDIT of a library named as the driver"
    "from a tree whose simulated driver was deleted, under a folder named with a backslash, a newline and an escape"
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
    if [ -n "$skip_reason" ]; then
        echo "$name: skipped: $skip_reason"
        continue
    fi
    status=0
    started=$(date +%s%N)
    # A start that never ends is a failure too.
    (cd "$run_in" && env LD_LIBRARY_PATH="$vendor_driver_dir" VENDOR_DRIVER_RECORD="$vendor_record" \
        WAVEGEN_SIM_CALL_LOG="$call_log" WAVEGEN_SIM_OPEN_STATUS=3 timeout 60 "${command[@]}" 440 500 \
        >"$work/out" 2>"$work/err") || status=$?
    took_ms=$((($(date +%s%N) - started) / 1000000))
    out=$(cat "$work/out")
    err=$(cat "$work/err")
    if [ -n "$loader_complains" ]; then
        err=$(grep -v '^ERROR: ld\.so: object .*[:;] ignored\.$' <<<"$err" || true)
    fi
    logged=$(cut -d' ' -f1,4 "$call_log" 2>/dev/null || true)
    vendor=$([ ! -e "$vendor_record" ] || tr '\n' ' ' <"$vendor_record")
    vendor_seen=""
    [ -z "$vendor" ] || vendor_seen=", the vendor's driver: $vendor"
    printf '%s: status %d in %d ms, stdout "%s", stderr "%s", call log "%s"%s\n' "$name" "$status" "$took_ms" \
        "${out//$'\n'/\\n}" "$err" "$logged" "$vendor_seen"
    if [ "$outcome" = runs ]; then
        # The simulated driver's open, told to find no unit, is the whole run.
        [ "$status" -eq 1 ] && [ "$out" = $'Found freq, ample = 440 500\nFailed to open picoscope with 3' ] &&
            [ -z "$err" ] && [ "$logged" = "ps2000aOpenUnit status=3" ]
    else
        # At once: no loop, no wait. A refusal takes a tenth of a second,
        # a few times that on a loaded machine; a started wavegen holds five.
        [ "$status" -eq 127 ] && [ -z "$out" ] && [[ "$err" == "wavegen-sim: "* && "$err" != *$'\n'* ]] &&
            [[ "$err" == *"$shown"* ]] && [ ! -e "$call_log" ] && [ "$took_ms" -lt 4000 ]
    fi || failed_rows+=("$name: must have $outcome")
    if [ -n "$vendor_loads" ]; then
        [[ "$vendor" != *ps2000a* ]] || failed_rows+=("$name: called the vendor's driver")
    else
        [ -z "$vendor" ] || failed_rows+=("$name: loaded the vendor's driver")
    fi
    [[ "$out$err" != *DECOY* ]] || failed_rows+=("$name: ran a wavegen outside its tree")
done
[ ${#failed_rows[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failed_rows[@]}")"
echo "wavegen-sim: every way of starting it runs its own tree's simulated driver, or refuses"
