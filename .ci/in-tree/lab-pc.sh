#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Makes a bare Debian tree into CI's lab PC, run in it as root, from the
# folder that holds the release and STAND_IN, a stand-in for the vendor's
# driver that appends every load and call to the lab PC's record: the
# stand-in installed in each of the vendor's ways at once (in the system's
# library folder MULTIARCH, in /usr/local/lib, and in the README's driver
# folder, named to the loader by the README's command and in the
# LD_LIBRARY_PATH that every login shell exports), and the release's
# packages installed. As its fixture, the installed wavegen reaches the
# stand-in here; the record is then emptied, and nothing after this may
# reach it.
#   lab-pc.sh STAND_IN MULTIARCH
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
stand_in=$1 multiarch=$2

mkdir -p "$(dirname "$lab_pc_record")"
install -m 666 /dev/null "$lab_pc_record"
for folder in "/usr/lib/$multiarch" /usr/local/lib "$lab_pc_driver_dir"; do
    install -m 644 -D "$stand_in" "$folder/$driver_soname"
done
bash -euo pipefail -c "$(as_root "driver folder command")" >/dev/null
echo "export LD_LIBRARY_PATH=$lab_pc_driver_dir" >"$lab_pc_profile"
cached=$(ldconfig -p | grep -c "^[[:space:]]*${driver_soname//./\\.} ") || true
[ "$cached" -ge 3 ] || fail "the loader's cache holds $cached entries for $driver_soname, not one for each folder"
echo "the loader's cache: $cached entries for $driver_soname"

apt-get update -q >/dev/null
apt-get install -q -y ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb >/dev/null
# The fixture: the packaged wavegen, run as a user runs it, reaches the stand-in.
export LD_LIBRARY_PATH=$lab_pc_driver_dir
expect_run 0 "$complete_run_output" wavegen 440 500
read -r -a calls <<<"$complete_run_calls"
expected=$(printf '%s\n' "loaded by /usr/bin/wavegen" "${calls[@]}")
[ "$(cat "$lab_pc_record")" = "$expected" ] || fail "the stand-in recorded: $(cat "$lab_pc_record")"
echo "fixture: the installed wavegen 440 500 reached the stand-in, which recorded: $(tr '\n' ',' <"$lab_pc_record")"
: >"$lab_pc_record"
