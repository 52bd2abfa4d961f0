#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# walkthrough.sh TREE: the documents as a newcomer follows them, in a tree
# that holds only what the README's first install line installs (bare-*,
# as root, whose commands go without sudo) or that and sudo (sudo-*, as a
# user with sudo, whose commands go as written): the README's blocks in
# their order, of trying, installing, testing one's own scripts with its
# example script, and uninstalling (which must leave /usr/local as it
# found it), installing under umask 077 for the user; BUILDING.md's test,
# package and source package commands; the documents' statements on
# installing checked on the way, and the README's test shown to fail for
# a script that names /usr/bin/wavegen. No compiler or other warning may
# show.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree=$1
as=root block=as_root home=/root sudo=""
if [[ "$tree" == sudo-* ]]; then
    as=user block=tools/doc-block home=/home/lab sudo="sudo "
fi
umask_for_install=$([ "$as" = user ] && echo 077 || echo 022)

# The walk-through, as its shell runs it: each block in turn, and the checks.
walkthrough() {
    $block packages
    echo 'cd ~/wavegen'
    $block "try command"
    echo "umask $umask_for_install"
    # Every file and folder below the prefix, for the uninstall to leave as it found.
    # shellcheck disable=SC2016 # a line of the walk-through, for its shell to expand
    echo 'prefix_before=$(find /usr/local | LC_ALL=C sort)'
    $block "install commands"
    echo 'umask 022'
    # The test command after the install, whose build must not change it.
    $block "test command"
    echo "$nothing_to_rebuild"
    $block "package command"
    $block "source package command"
    # With the packages installed too, the README's install comes first on PATH.
    cat <<WALK
${sudo}apt-get install -q -y ../wavegen_*.deb ../wavegen-sim_*.deb
[ "\$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/local/bin/wavegen ]
umask $umask_for_install
WALK
    $block "simulation install command"
    echo 'umask 022'
    $block "example script"
    $block "script test commands"
    # The same test fails for a script that names the installed wavegen by
    # its full path, which no driver here lets start.
    cat <<'WALK'
cp ~/sweep/sweep ~/sweep/sweep.kept && sed -i 's|^    wavegen |    /usr/bin/wavegen |' ~/sweep/sweep
! ~/sweep/test || { echo "the README's test passed for a script that runs /usr/bin/wavegen" >&2; false; }
mv ~/sweep/sweep.kept ~/sweep/sweep
WALK
    echo "umask $umask_for_install"
    $block "uninstall command"
    cat <<'WALK'
umask 022
[ "$(find /usr/local | LC_ALL=C sort)" = "$prefix_before" ] ||
    { diff <(echo "$prefix_before") <(find /usr/local | LC_ALL=C sort) >&2; false; }
[ "$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/bin/wavegen ]
[ -z "$(git status --porcelain)" ] || { git status --porcelain; false; }
WALK
}

clone_into_tree "$tree"
walkthrough >"$scratch/$tree/root/walkthrough.sh"
log="$scratch/$tree-walk.log"
if [ "$as" = user ]; then
    in_tree "$tree" bash /root/wavegen/.ci/in-tree/add-user.sh /root/wavegen /root/walkthrough.sh >"$log" 2>&1 ||
        show_log "$log"
    run=(runuser -l lab -c "bash -euo pipefail /home/lab/walkthrough.sh")
else
    run=(bash -euo pipefail /root/walkthrough.sh)
fi
in_tree "$tree" "${run[@]}" >>"$log" 2>&1 || { echo "$tree: the walk-through failed" >&2; show_log "$log"; }
echo "$tree: every block walked passed, as $([ "$as" = user ] && echo "a user with sudo" || echo root), in $home"
grep -E "tests passed|tests failed" "$log"
# A build that warns looks like a fault: no compiler warning in any of
# them, and no warning of CMake's or debhelper's.
! grep -E "^[^ ]+:[0-9]+(:[0-9]+)?: warning: |^CMake Warning|^dh: warning" "$log" ||
    { echo "$tree: a command warned" >&2; false; }
echo "$tree: no warning"
