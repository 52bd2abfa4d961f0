#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# install_remove_purge.sh PACKAGE...: installs the package files given with
# apt, removes and then purges them, and checks, as piuparts does, that the
# system holds the same files as before. For a throwaway tree: run as root.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/test_support.sh"
[ $# -gt 0 ] || fail "no package to install"
[ "$(id -u)" -eq 0 ] || skip "not root, so nothing can be installed"

# Every file and folder with its mode and owners, but for those that only
# record what apt and dpkg did, and the scratch places.
snapshot() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp -o -path /var/tmp \
        -o -path /root -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache -o -path /var/log \) \
        -prune -o -printf '%p %M %u:%g\n' | LC_ALL=C sort
}
names=()
files=()
for package in "$@"; do
    names+=("$(dpkg-deb -f "$package" Package)")
    files+=("$(realpath "$package")")
done
export DEBIAN_FRONTEND=noninteractive

before=$(snapshot)
apt-get install -y --no-install-recommends "${files[@]}" >/dev/null
for name in "${names[@]}"; do
    [ "$(dpkg-query -W -f='${Status}' "$name")" = "install ok installed" ] || fail "$name is not installed"
done
[ "$(snapshot)" != "$before" ] || fail "installing changed no file"
apt-get remove -y "${names[@]}" >/dev/null
# apt knows a package from a file only while it is installed; dpkg purges
# whatever removing left.
dpkg --purge "${names[@]}" >/dev/null 2>&1
for name in "${names[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$name" 2>/dev/null) || true
    [[ -z "$status" || "$status" == *" not-installed" ]] || fail "$name after the purge: $status"
done
left=$(diff <(echo "$before") <(snapshot)) || true
[ -z "$left" ] || fail "install, remove and purge left the system changed:
$left"
echo "install, remove and purge of ${names[*]}: nothing left behind"
