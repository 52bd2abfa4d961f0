#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Makes a throwaway Debian tree into CI's lab PC, run in it as root: the
# documents' packages for building, testing and packaging and for the
# contributor checks installed; a stand-in for the vendor's driver
# installed in each of the vendor's ways at once (in the system's library
# folder, in /usr/local/lib, and in the README's driver folder, named to
# the loader by the README's command and in the LD_LIBRARY_PATH that every
# login shell exports); the user lab with sudo, and a copy of the checkout
# of its own; the release's packages in RELEASE installed, and its source
# package kept in LAB_PC_SOURCE, for anyone to rebuild. The stand-in appends
# every load and call to LAB_PC_RECORD, which lab-pc/commands.sh checks; as
# its fixture, the installed wavegen reaches it here, and the record is
# then emptied.
#   prepare.sh RELEASE
set -euo pipefail
checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$checkout/.ci/lab-pc/lab_pc.sh"
source "$checkout/.ci/doc_blocks.sh"
source "$checkout/tests/test_support.sh"
release=$1

apt-get update -q >/dev/null
# shellcheck disable=SC2046 # a list of packages
apt-get install -q -y --no-install-recommends $(doc_packages "to build, test and package") \
    $(doc_packages "for the contributor checks") >/dev/null

mkdir -p "$(dirname "$LAB_PC_RECORD")"
install -m 666 /dev/null "$LAB_PC_RECORD"
stand_in=$(mktemp -d)/$driver_soname
gcc -std=c11 -O2 -Wall -Wextra -Werror -fPIC -shared -I"$checkout/driver_interface" \
    -DRECORD_FILE="\"$LAB_PC_RECORD\"" -Wl,--version-script="$checkout/simulated_driver/ps2000a.map" \
    -Wl,-soname,"$driver_soname" -o "$stand_in" "$checkout/.ci/lab-pc/vendor_driver.c"
install -m 644 -D -t "/usr/lib/$(gcc -print-multiarch)" "$stand_in"
install -m 644 -D -t /usr/local/lib "$stand_in"
install -m 644 -D -t "$LAB_PC_DRIVER_DIR" "$stand_in"
bash -euo pipefail -c "$(as_root "driver folder command")" >/dev/null
echo "export LD_LIBRARY_PATH=$LAB_PC_DRIVER_DIR" >"$LAB_PC_PROFILE"
echo "the loader's cache: $(ldconfig -p | grep -cF " $driver_soname ") entries for $driver_soname"

bash "$checkout/.ci/in-tree/add-user.sh" "$checkout"

apt-get install -q -y "$release"/wavegen_*_amd64.deb "$release"/wavegen-sim_*_amd64.deb >/dev/null
install -m 644 -D -t "$LAB_PC_SOURCE" "$release"/*.dsc "$release"/*.tar.xz
# The fixture: the packaged wavegen, run as a user runs it, reaches the
# stand-in, which every command after this must never reach.
export LD_LIBRARY_PATH=$LAB_PC_DRIVER_DIR
expect_run 0 "$complete_run_output" wavegen 440 500
read -r -a calls <<<"$complete_run_calls"
expected=$(printf '%s\n' "loaded by /usr/bin/wavegen" "${calls[@]}")
[ "$(cat "$LAB_PC_RECORD")" = "$expected" ] || fail "the stand-in recorded: $(cat "$LAB_PC_RECORD")"
echo "fixture: the installed wavegen 440 500 reached the stand-in, which recorded: $(tr '\n' ',' <"$LAB_PC_RECORD")"
: >"$LAB_PC_RECORD"
