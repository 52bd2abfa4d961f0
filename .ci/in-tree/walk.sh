#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a tree, as root (in a tree without sudo, each command without it) or
# as a user with sudo (each command as the documents write it), from the
# clone ~/wavegen: the documents as a newcomer follows them, top to bottom.
# The README's blocks, in order: getting the packages, trying, installing
# (after which /usr/local/bin's wavegen comes first on PATH), naming the
# driver folder, testing one's own scripts with its example script, and
# uninstalling, which leaves /usr/local as it found it; the user installs
# under umask 077. Its example session, run through the simulation, prints
# what it shows. Then BUILDING.md's and CONTRIBUTING.md's blocks named,
# in their documents' order: a build after the test command has nothing to
# do, and the rebuild commands run in the folder that holds the source
# package that the source package command made. The checkout is as clean
# at the end as at the start.
#   walk.sh [--record FILE] [--full-path-fails] NAME...
# --record FILE: the file of the stand-in for the vendor's driver on a lab
# PC, which must stay empty after every block. --full-path-fails: where no
# driver is installed, the README's test fails for a copy of its script
# that names the packaged /usr/bin/wavegen by its full path. NAME is a
# block's name, or "as-installed test": debian/tests/installed, against the
# packages installed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
record="" full_path_fails=0
while [ $# -gt 0 ]; do
    case $1 in
    --record) record=$2; shift 2 ;;
    --full-path-fails) full_path_fails=1; shift ;;
    *) break ;;
    esac
done
cd ~/wavegen
if [ "$(id -u)" -eq 0 ]; then
    who=root block=as_root install_umask=022
else
    who="$(id -un), a user with sudo" block=doc_block install_umask=077
fi
if [ -n "$record" ]; then
    [ ! -s "$record" ] || fail "the stand-in has a record already: $(cat "$record")"
    [ "${LD_LIBRARY_PATH:-}" = "$lab_pc_driver_dir" ] ||
        fail "LD_LIBRARY_PATH is '${LD_LIBRARY_PATH:-}', not the vendor's folder"
fi

# run NAME [UMASK]: the block NAME, from the current folder, under UMASK;
# then the stand-in's record must still be empty.
run() {
    local name=$1 command
    if [ "$name" = "as-installed test" ]; then
        # shellcheck disable=SC2016 # for the shell that runs it to expand
        command='AUTOPKGTEST_TMP=$(mktemp -d) bash debian/tests/installed'
    else
        command=$($block "$name")
    fi
    printf '\n== %s: %s\n' "$name" "$command"
    local started=$SECONDS
    (umask "${2:-022}" && bash -euo pipefail -c "$command") || fail "$who: the $name failed"
    [ -z "$record" ] || [ ! -s "$record" ] || fail "$who: the $name reached the vendor's driver: $(cat "$record")"
    echo "walked, as $who: $name, in $((SECONDS - started)) s"
}
# first_wavegen: the wavegen that a login shell's PATH finds first.
first_wavegen() { PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen || true; }

packaged=""
[ ! -x /usr/bin/wavegen ] || packaged=/usr/bin/wavegen
run packages
# Every file and folder below the prefix, for the uninstall to leave as it found.
prefix_before=$(find /usr/local | LC_ALL=C sort)
run "try command"
run "install commands" "$install_umask"
[ "$(first_wavegen)" = /usr/local/bin/wavegen ] || fail "after the install, PATH finds $(first_wavegen) first"
run "driver folder command"
run "simulation install command" "$install_umask"
# The README's example session, through the simulation's folder that its
# test puts first on PATH: the lines that the session shows.
session=$(doc_block "example session")
# shellcheck disable=SC2016 # the block's own $PATH, as it is written
masquerade_dir=$(doc_block "script test commands" | sed -n 's/^PATH=\([^:]*\):\$PATH .*/\1/p')
[ "$(PATH="$masquerade_dir:$PATH" WAVEGEN_SIM_HOLD_MS=0 bash -c "$(sed -n 's/^\$ //p' <<<"$session")")" = \
    "$(sed '/^\$ /d' <<<"$session")" ] || fail "$who: the README's example session, simulated, printed otherwise"
echo "walked, as $who: the README's example session, through $masquerade_dir"
run "example script"
run "script test commands"
if [ "$full_path_fails" = 1 ]; then
    [ -n "$packaged" ] || fail "no packaged wavegen to name by its full path"
    cp ~/sweep/sweep ~/sweep/sweep.kept
    sed -i 's|^    wavegen |    /usr/bin/wavegen |' ~/sweep/sweep
    ! ~/sweep/test || fail "the README's test passed for a script that runs /usr/bin/wavegen"
    mv ~/sweep/sweep.kept ~/sweep/sweep
    echo "walked, as $who: the README's test fails for a script that names /usr/bin/wavegen"
fi
run "uninstall command" "$install_umask"
[ "$(find /usr/local | LC_ALL=C sort)" = "$prefix_before" ] ||
    { diff <(echo "$prefix_before") <(find /usr/local | LC_ALL=C sort) >&2; fail "the uninstall left /usr/local changed"; }
[ "$(first_wavegen)" = "$packaged" ] || fail "after the uninstall, PATH finds '$(first_wavegen)', not '$packaged'"

for name in "$@"; do
    case $name in
    "rebuild commands") (cd .. && run "$name") ;;
    *) run "$name" ;;
    esac
    if [ "$name" = "test command" ]; then
        bash -euo pipefail -c "$nothing_to_rebuild"
        echo "walked, as $who: a build after the test command has nothing to do"
    fi
done
[ -z "$(git status --porcelain)" ] || { git status --porcelain; fail "the walk left the checkout changed"; }
# What the suites skipped here, and why.
find ~ -path '*/Testing/Temporary/LastTest.log' -exec grep -h -E "^skipped: |would bind an installed driver" {} + |
    sort -u || true
echo "walked, as $who: every block named passed"
