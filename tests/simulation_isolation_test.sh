#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# wavegen-sim takes its driver calls from the simulated driver compiled
# into it, wherever a driver of the vendor's lies: a stand-in for it, which
# records being loaded and called, is put everywhere a loader could find
# or be given it, and it must never be called, nor loaded but where the
# caller preloads it. Set-user-ID, set-group-ID or with a file capability,
# wavegen-sim refuses in one line and writes nothing.
set -euo pipefail
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tests_dir/test_support.sh"
# Named inputs, each NAME=VALUE: driver_probe, the tests' program that
# takes libps2000a.so.2 by name and carries no run path; wavegen_sim;
# vendor_driver_dir, the folder of the stand-in. A foreign build's
# programs start through the emulator that WAVEGEN_TARGET_EMULATOR_FILE
# names (see test_support.sh).
driver_probe='' wavegen_sim='' vendor_driver_dir=''
take_inputs driver_probe wavegen_sim vendor_driver_dir -- "$@"
vendor_driver_dir=$(cd "$vendor_driver_dir" && pwd)
emulated=$([ ${#target_emulator[@]} -eq 0 ] || echo yes)

# Root on the build machine's architecture: the whole test runs in a
# private mount namespace in which the loader's cache knows the stand-in,
# as a vendor's installer leaves it. The machine's own cache stays as it is.
# That cache is made of the stand-in's folder alone, never of the machine's
# ld.so.conf; ldconfig adds the system's library folders all the same, so
# where one of them holds a driver, the cache would hold two.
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
if [ -z "$cache_reason" ] && [ -z "${WAVEGEN_ISOLATION_TEST_CACHE:-}" ]; then
    cache_dir=''
    scratch_folder cache_dir isolation-cache
    printf '%s\n' "$vendor_driver_dir" >"$cache_dir/ld.so.conf"
    # -X: no link in the machine's folders is made or changed.
    ldconfig -X -C "$cache_dir/ld.so.cache" -f "$cache_dir/ld.so.conf"
    cached=$(ldconfig -C "$cache_dir/ld.so.cache" -p | sed -n "s/^[[:space:]]*${driver_soname//./\\.} .* => //p")
    if [ "$cached" != "$vendor_driver_dir/$driver_soname" ]; then
        cache_reason="a loader cache made here holds another $driver_soname beside the stand-in: ${cached//$'\n'/, }"
    elif grep -qs . /etc/ld.so.preload; then
        cache_reason="/etc/ld.so.preload names libraries that every program loads"
    fi
fi
if [ -z "$cache_reason" ] && [ -z "${WAVEGEN_ISOLATION_TEST_CACHE:-}" ]; then
    status=0
    # shellcheck disable=SC2016 # for the inner shell to expand
    WAVEGEN_ISOLATION_TEST_CACHE="$cache_dir/ld.so.cache" unshare --mount --propagation private \
        bash -euo pipefail -c 'mount --bind "$WAVEGEN_ISOLATION_TEST_CACHE" /etc/ld.so.cache && exec bash "$@"' \
        isolation-test "${BASH_SOURCE[0]}" "$@" || status=$?
    exit "$status"
fi

work=''
scratch_folder work isolation
# Searchable by anyone, for the rows that run as nobody; the records are
# written by whoever runs.
chmod 755 "$work"
mkdir -m 1777 "$work/records"
vendor_record="$work/records/vendor.record"
call_log="$work/records/calls.log"

if [ -n "${WAVEGEN_ISOLATION_TEST_CACHE:-}" ]; then
    # The fixture holds: the probe, which needs a driver and has no run
    # path, finds the stand-in through the cache alone, the only driver it
    # knows.
    env -i VENDOR_DRIVER_RECORD="$vendor_record" "$driver_probe" || true
    [ "$(tr '\n' ' ' <"$vendor_record" 2>/dev/null)" = "loaded ps2000aOpenUnit " ] ||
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
elif grep -q -a 'libasan\.so' "$wavegen_sim"; then
    preload_reason="the sanitizers' runtime must be loaded before any preloaded library"
fi
as_nobody=(setpriv --reuid=nobody --regid="$(id -g nobody 2>/dev/null || echo 65534)" --clear-groups)
privilege_reason=""
if [ -n "$emulated" ]; then
    privilege_reason="under an emulator the kernel runs qemu, not the program, so its mode bits and capabilities do nothing"
elif [ "$(id -u)" -ne 0 ]; then
    privilege_reason="not root, so no program of root's to give privileges to"
elif ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
    privilege_reason="no setpriv (util-linux) or no user nobody to run as"
elif ! "${as_nobody[@]}" test -x "$work"; then
    privilege_reason="nobody cannot search $work"
fi

# Beside a copy of the program, and in each subfolder there that a loader
# searches for the hardware's own builds of a library.
beside=$work/beside
for folder in "" x86_64 aarch64 tls glibc-hwcaps/x86-64-v2 glibc-hwcaps/x86-64-v3; do
    mkdir -p "$beside/$folder"
    cp "$vendor_driver_dir/$driver_soname" "$beside/$folder/"
done
cp "$wavegen_sim" "$beside/wavegen-sim"
# Privileged copies, root's own, in a folder where only root may write.
privileged=$work/privileged
mkdir -m 755 "$privileged"

# The refusal, every byte of it, as the privileged rows expect it.
refusal="wavegen-sim: refuses to run with other rights than its caller's, set-user-ID, set-group-ID or by a file capability, as it would write where its caller names with them"

# Each row: a name, how it starts (set_up sets command, and outcome: runs,
# or refuses), where its standard error goes (errors_to: a-file, or a pipe
# whose reader has left, which must not end it by SIGPIPE), and
# skip_reason, why it cannot run here. The caller's LD_LIBRARY_PATH always
# leads to the stand-in.
set_up() {
    outcome=runs
    errors_to=a-file
    skip_reason=""
    vendor_loads=""
    case $1 in
    "with the stand-in on LD_LIBRARY_PATH, and in the loader's cache where this runs as root")
        command=("${target_emulator[@]}" "$wavegen_sim") ;;
    "beside the stand-in, and below the loader's subfolders for this hardware")
        command=("${target_emulator[@]}" "$beside/wavegen-sim") ;;
    "with the stand-in preloaded by the caller")
        # By its name alone, which the loader finds on LD_LIBRARY_PATH: a
        # path would be split at any space in it.
        command=(env LD_PRELOAD="$driver_soname" "$wavegen_sim")
        vendor_loads=yes
        skip_reason=$preload_reason ;;
    "set-user-ID root, run by nobody" | "set-group-ID root, run by nobody" | "with a file capability, run by nobody" | \
        "set-user-ID root, run by nobody, standard error a pipe that no one reads")
        outcome=refuses
        [[ "$1" != *"no one reads" ]] || errors_to=broken-pipe
        skip_reason=$privilege_reason
        [ -z "$skip_reason" ] || return 0
        cp "$wavegen_sim" "$privileged/wavegen-sim"
        case $1 in
        set-user-ID*) chmod 4755 "$privileged/wavegen-sim" ;;
        set-group-ID*) chmod 2755 "$privileged/wavegen-sim" ;;
        *)
            if command -v setcap >/dev/null; then
                setcap cap_net_raw+ep "$privileged/wavegen-sim"
            else
                skip_reason="setcap (Debian package libcap2-bin) is not installed"
            fi ;;
        esac
        command=("${as_nobody[@]}" "$privileged/wavegen-sim") ;;
    # Root too is refused where a bit gives the program other rights than
    # its own, and runs it where the bit changes nothing.
    "set-group-ID to another group, run by root" | "set-user-ID root, run by root")
        skip_reason=$privilege_reason
        [ -z "$skip_reason" ] || return 0
        cp "$wavegen_sim" "$privileged/wavegen-sim"
        if [[ "$1" == set-group-ID* ]]; then
            outcome=refuses
            chgrp "$(id -g nobody)" "$privileged/wavegen-sim"
            chmod 2755 "$privileged/wavegen-sim"
        else
            chmod 4755 "$privileged/wavegen-sim"
        fi
        command=("$privileged/wavegen-sim") ;;
    *) fail "no such row: $1" ;;
    esac
}
rows=(
    "with the stand-in on LD_LIBRARY_PATH, and in the loader's cache where this runs as root"
    "beside the stand-in, and below the loader's subfolders for this hardware"
    "with the stand-in preloaded by the caller"
    "set-user-ID root, run by nobody"
    "set-group-ID root, run by nobody"
    "with a file capability, run by nobody"
    "set-user-ID root, run by nobody, standard error a pipe that no one reads"
    "set-group-ID to another group, run by root"
    "set-user-ID root, run by root"
)

# Every row runs, and says what it saw, before the first failure is told.
failed_rows=()
for name in "${rows[@]}"; do
    rm -rf "$vendor_record" "$call_log" "$privileged/wavegen-sim"
    set_up "$name"
    if [ -n "$skip_reason" ]; then
        echo "$name: skipped: $skip_reason"
        continue
    fi
    status=0
    # The call log where only root may write, for the privileged rows.
    log=$([ "$outcome" = runs ] && echo "$call_log" || echo "$privileged/calls.log")
    if [ "$errors_to" = broken-pipe ]; then
        # A FIFO opened for writing while a reader was there, which then left.
        rm -f "$work/err.fifo"
        mkfifo "$work/err.fifo"
        # shellcheck disable=SC2094 # both ends of the FIFO, as meant
        exec {fifo_reader}<>"$work/err.fifo" {errors}>"$work/err.fifo"
        exec {fifo_reader}<&-
        : >"$work/err"
    else
        exec {errors}>"$work/err"
    fi
    (cd "$work" && env LD_LIBRARY_PATH="$vendor_driver_dir" VENDOR_DRIVER_RECORD="$vendor_record" \
        WAVEGEN_SIM_CALL_LOG="$log" WAVEGEN_SIM_OPEN_STATUS=3 timeout 60 "${command[@]}" 440 500 \
        >"$work/out" 2>&"$errors") || status=$?
    exec {errors}>&-
    out=$(cat "$work/out")
    # With a mark after it, so that a last newline is kept.
    err=$(cat "$work/err" && echo .)
    err=${err%.}
    logged=$(cut -d' ' -f1,4 "$log" 2>/dev/null || true)
    vendor=$([ ! -e "$vendor_record" ] || tr '\n' ' ' <"$vendor_record")
    printf '%s: status %d, stdout "%s", stderr "%s", call log "%s", the stand-in: "%s"\n' "$name" "$status" \
        "${out//$'\n'/\\n}" "${err//$'\n'/\\n}" "$logged" "$vendor"
    if [ "$outcome" = runs ]; then
        # The simulated driver's open, told to find no unit, is the whole run.
        [ "$status" -eq 1 ] && [ "$out" = "$no_unit_output" ] &&
            [ -z "$err" ] && [ "$logged" = "ps2000aOpenUnit status=3" ]
    elif [ "$errors_to" = broken-pipe ]; then
        [ "$status" -eq 127 ] && [ -z "$out" ] && [ ! -e "$log" ]
    else
        [ "$status" -eq 127 ] && [ -z "$out" ] && [ "$err" = "$refusal"$'\n' ] && [ ! -e "$log" ]
    fi || failed_rows+=("$name: must have $outcome")
    if [ -n "$vendor_loads" ]; then
        [ "$vendor" = "loaded " ] || failed_rows+=("$name: the stand-in was not loaded, or was called")
    else
        [ -z "$vendor" ] || failed_rows+=("$name: loaded the stand-in")
    fi
done
[ ${#failed_rows[@]} -eq 0 ] || fail "$(printf '\n  %s' "${failed_rows[@]}")"
echo "wavegen-sim: the stand-in for the vendor's driver was never called, and privileges were refused"
