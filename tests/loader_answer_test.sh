#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Before a test starts a program that takes its driver from the loader,
# it asks the loader which libps2000a.so.2 that program would bind
# (bound_driver in test_support.sh). Here the answer is held to what the
# loader then does: a stand-in for the vendor's driver, which records being
# loaded, is laid out as installers and slips leave drivers, one layout at
# a time, and the answer must name a driver exactly when starting the
# probe loads the stand-in. Each layout is made in a private mount
# namespace, on overlays of /usr, /etc and /var, so the machine's own
# folders, caches and preload file stay as they are.
set -euo pipefail
tests_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$tests_dir/test_support.sh"
# Named inputs, each NAME=VALUE: readelf, binutils' readelf; driver_probe,
# the tests' program that takes libps2000a.so.2 by name and carries no run
# path; vendor_driver, the stand-in.
readelf='' driver_probe='' vendor_driver=''
take_inputs --more readelf driver_probe vendor_driver -- "$@"

if [ "${more_arguments[0]:-}" != --layout ]; then
    if [ ${#target_emulator[@]} -ne 0 ]; then
        skip "the target's programs run under an emulator, whose loader this machine's folders do not serve alike"
    elif [ "$(id -u)" -ne 0 ]; then
        skip "not root, so no private mount namespace in which to lay a driver out"
    elif ! command -v unshare >/dev/null || ! command -v mount >/dev/null || ! command -v ldconfig >/dev/null; then
        skip "no unshare, mount or ldconfig to lay a driver out with"
    elif ! unshare --mount --propagation private true 2>/dev/null; then
        skip "no mount namespace can be made private here"
    fi
    probe_dir=''
    scratch_folder probe_dir loader-overlay
    mkdir "$probe_dir/lower" "$probe_dir/upper" "$probe_dir/work" "$probe_dir/merged"
    # shellcheck disable=SC2016 # for the inner shell to expand
    if ! unshare --mount --propagation private bash -c 'mount -t overlay overlay \
        -o "lowerdir=$1/lower,upperdir=$1/upper,workdir=$1/work" "$1/merged"' overlay-probe "$probe_dir" 2>/dev/null; then
        skip "no overlay file system can be mounted here, to lay a driver out on"
    elif [ "$(bound_driver "$readelf" "$driver_probe")" != none ]; then
        skip "the loader binds a driver here already: $(bound_driver "$readelf" "$driver_probe")"
    fi
fi

# The system's library folder, in which the loader finds the C library,
# as it lists it with the stand-in's folder given: below /usr, which the
# overlay covers, or the machine's own would be written to.
interpreter=$(program_interpreter "$readelf" "$driver_probe")
c_library=$(env -i LD_LIBRARY_PATH="$(dirname "$vendor_driver")" "$interpreter" --list "$driver_probe" |
    sed -n 's/^[[:space:]]*libc\.so\.6 => \(.*\) (0x[0-9a-f]*)$/\1/p')
system_libdir=$(dirname "$(readlink -f "$c_library")")
[[ "$system_libdir" == /usr/* ]] ||
    skip "the C library is in $system_libdir, outside /usr, which the layouts' overlay covers"
# A 32-bit C library, where the machine has one, for the layouts of a
# driver built for another word size.
other_word_size_library=$(ls /usr/lib32/libc.so.6 2>/dev/null || true)

# Each layout, as a shell function that puts the stand-in (or a file in
# its place) where it says; the overlays are there when it runs.
layouts=(system_folder tls_hardware_folder glibc_hwcaps_link preload_by_another_name
    usr_lib64 usr_lib32 commented_preload dangling_link text_file stale_cache_entry
    other_word_size_copy other_word_size_cache_entry)
system_folder() { cp "$vendor_driver" "$system_libdir/$driver_soname"; }
tls_hardware_folder() {
    mkdir -p "$system_libdir/tls/x86_64/x86_64"
    cp "$vendor_driver" "$system_libdir/tls/x86_64/x86_64/$driver_soname"
}
glibc_hwcaps_link() {
    mkdir -p "$work/hwcaps/x86-64-v2"
    cp "$vendor_driver" "$work/hwcaps/x86-64-v2/$driver_soname"
    rm -rf "$system_libdir/glibc-hwcaps"
    ln -s "$work/hwcaps" "$system_libdir/glibc-hwcaps"
}
preload_by_another_name() {
    cp "$vendor_driver" "$work/picoscope-driver.so"
    echo "$work/picoscope-driver.so" >/etc/ld.so.preload
}
usr_lib64() { mkdir -p /usr/lib64 && cp "$vendor_driver" "/usr/lib64/$driver_soname"; }
usr_lib32() { mkdir -p /usr/lib32 && cp "$vendor_driver" "/usr/lib32/$driver_soname"; }
commented_preload() {
    cp "$vendor_driver" "$work/$driver_soname"
    echo "# $work/$driver_soname" >/etc/ld.so.preload
}
dangling_link() { ln -s "$work/gone/$driver_soname" "$system_libdir/$driver_soname"; }
text_file() { echo "$driver_soname: see the vendor's installer" >"$system_libdir/$driver_soname"; }
stale_cache_entry() {
    mkdir -p "$work/vendor" && cp "$vendor_driver" "$work/vendor/$driver_soname"
    echo "$work/vendor" >/etc/ld.so.conf.d/vendor.conf && ldconfig -X
    rm "$work/vendor/$driver_soname"
}
other_word_size_copy() { cp "$other_word_size_library" "$system_libdir/$driver_soname"; }
other_word_size_cache_entry() {
    mkdir -p "$work/vendor" && cp "$other_word_size_library" "$work/vendor/$driver_soname"
    echo "$work/vendor" >/etc/ld.so.conf.d/vendor.conf && ldconfig -X
}

# Inside a private mount namespace: lay one layout out, ask, start.
if [ "${more_arguments[0]:-}" = --layout ]; then
    layout=${more_arguments[1]} work=${more_arguments[2]}
    # /var for ldconfig's own cache of what it read.
    for folder in /usr /etc /var; do
        mkdir -p "$work/upper$folder" "$work/work$folder"
        mount -t overlay overlay -o "lowerdir=$folder,upperdir=$work/upper$folder,workdir=$work/work$folder" "$folder"
    done
    "$layout"
    answer=$(bound_driver "$readelf" "$driver_probe")
    status=0
    env -i VENDOR_DRIVER_RECORD="$work/record" "$driver_probe" 2>/dev/null || status=$?
    loaded=$(grep -c '^loaded$' "$work/record" 2>/dev/null || true)
    if [ "$answer" = none ]; then
        { [ "$status" -eq 127 ] && [ "${loaded:-0}" -eq 0 ]; } ||
            fail "$layout: the loader said none, but the probe exited $status and loaded the stand-in ${loaded:-0} times"
    else
        [ "${loaded:-0}" -eq 1 ] || fail "$layout: the loader said $answer, but the probe did not load the stand-in"
    fi
    echo "$layout: $answer"
    exit 0
fi

# A sanitized stand-in, preloaded into every program, would stop each,
# readelf among them, as the sanitizers' runtime must come first.
sanitized=$(! grep -q -a 'libasan\.so' "$vendor_driver" || echo yes)
for layout in "${layouts[@]}"; do
    if [[ "$layout" == other_word_size_* ]] && [ -z "$other_word_size_library" ]; then
        echo "$layout: not laid out, as this machine has no 32-bit C library to copy"
        continue
    fi
    if [ "$layout" = preload_by_another_name ] && [ -n "$sanitized" ]; then
        echo "$layout: not laid out, as the sanitizers' runtime must be loaded before any preloaded library"
        continue
    fi
    work=''
    scratch_folder work "loader-$layout"
    unshare --mount --propagation private bash "${BASH_SOURCE[0]}" readelf="$readelf" \
        driver_probe="$driver_probe" vendor_driver="$vendor_driver" --layout "$layout" "$work"
done
echo "the loader's answer matched what it bound in every layout"
