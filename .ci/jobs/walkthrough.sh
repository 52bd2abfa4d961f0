#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# walkthrough.sh TREE: the documents as a newcomer follows them, in a tree
# that holds only what the README's first install line installs (bare-*,
# as root, whose commands go without sudo) or that and sudo (sudo-*, as a
# user with sudo, whose commands go as written): the README's blocks of
# trying, installing and uninstalling, under umask 077 for the user, and
# testing one's own scripts, with a script of the user's own (my-script)
# that runs wavegen; BUILDING.md's test, package and source package
# commands; the documents' statements on installing checked on the way.
# No compiler or other warning may show.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree=$1
as=root block=as_root home=/root
if [[ "$tree" == sudo-* ]]; then
    as=user block=tools/doc-block home=/home/lab
fi
umask_for_install=$([ "$as" = user ] && echo 077 || echo 022)

# The walk-through, as its shell runs it: each block in turn, and the checks.
walkthrough() {
    $block packages
    echo 'cd ~/wavegen'
    $block "try command"
    echo "umask $umask_for_install"
    # shellcheck disable=SC2016 # a line of the walk-through, for its shell to expand
    echo 'man1_before=$([ ! -d /usr/local/share/man/man1 ] || echo there)'
    $block "install commands"
    echo 'umask 022'
    # The test command after the install, whose build must not change it.
    $block "test command"
    echo "$nothing_to_rebuild"
    $block "package command"
    $block "source package command"
    $block "script packages commands"
    cat <<WALK
[ "\$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/local/bin/wavegen ]
umask $umask_for_install
$($block "uninstall command")
umask 022
[ ! -e /usr/local/bin/wavegen ] && [ "\$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/bin/wavegen ]
[ ! -e /usr/local/share/man/man1/wavegen.1 ] && [ "\$([ ! -d /usr/local/share/man/man1 ] || echo there)" = "\$man1_before" ]
[ -z "\$(git status --porcelain)" ] || { git status --porcelain; false; }
mkdir ~/my-scripts && cd ~/my-scripts
WALK
    # shellcheck disable=SC2016 # lines of the walk-through, for its shell to expand
    printf '%s\n' "printf '#!/bin/sh\\n\"\${WAVEGEN:-wavegen}\" 440 500 || echo \"no signal\"\\n' >my-script && chmod +x my-script"
    $block "script test commands"
    # The call log, as the shell tests check it, with their support from the clone.
    echo '(source ~/wavegen/tests/test_support.sh && expect_complete_run_log calls.log)'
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
# them, and no warning of CMake's, debhelper's or clang-tidy's.
! grep -E "^[^ ]+:[0-9]+(:[0-9]+)?: warning: |^CMake Warning|^dh: warning|warnings generated\.$" "$log" ||
    { echo "$tree: a command warned" >&2; false; }
echo "$tree: no warning"
