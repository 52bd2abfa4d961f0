# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What CI's jobs and shared steps have in common; sourced, not run, by
# .ci/steps.sh, with the checkout as the current folder and CI_SCRATCH
# the run's scratch folder. Each job works in fresh clones of this commit,
# as a user makes one. It runs as root: the jobs that reach other releases
# make throwaway trees with mmdebstrap, mount /proc and /dev in them inside
# private mount namespaces, and chroot into them.
checkout=$PWD
# What the release's checks share, and what the shell tests know of a run.
# shellcheck source=.ci/release_support.sh
source "$(dirname "${BASH_SOURCE[0]}")/release_support.sh"
# shellcheck source=.ci/lab-pc/lab_pc.sh
source "$(dirname "${BASH_SOURCE[0]}")/lab-pc/lab_pc.sh"
# shellcheck source=.ci/doc_blocks.sh
source "$(dirname "${BASH_SOURCE[0]}")/doc_blocks.sh"
# shellcheck disable=SC2034 # for the steps that source this
scratch=${CI_SCRATCH:-}

# fresh_clone NAME: clone, a clone of this commit of its own, as a user
# makes one.
fresh_clone() {
    clone="$scratch/$1"
    git clone --quiet "$checkout" "$clone"
}

# in_tree NAME COMMAND...: runs the command as root in the tree, from
# /root/release, in a clean environment. /proc and /dev are mounted in it
# inside a private mount namespace of their own, so they are gone when it
# ends, whatever happens. The tree is a mount point of its own there, so
# that the tests can make private mount namespaces inside it.
in_tree() {
    local tree=$scratch/$1
    shift
    # shellcheck disable=SC2016 # for the inner shell to expand
    unshare --mount --propagation private --fork bash -euo pipefail -c '
        tree=$1
        shift
        mount --bind "$tree" "$tree"
        mount -t proc proc "$tree/proc"
        mount --rbind /dev "$tree/dev"
        mkdir -p "$tree/root/release"
        exec chroot "$tree" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive sh -c '\''cd /root/release && exec "$@"'\'' in-tree "$@"' \
        in-tree "$tree" "$@"
}
# clone_into_tree NAME: a fresh clone of this commit at /root/wavegen in the tree.
clone_into_tree() {
    fresh_clone "$1-clone"
    cp -a "$clone" "$scratch/$1/root/wavegen"
}

# build_dir ARCHITECTURE: where the shared ARM build of that architecture is.
build_dir() { echo "$scratch/$1/build-$1"; }

# The documents' commands run where a user's checkout may be: in a folder
# whose name holds a comma, a space and a quote.
# shellcheck disable=SC2034 # for the steps that source this
awkward_folder="lab, it's 2026"
# The release's packages and source package, and the build's folder of
# the package command that made them (steps/release.sh).
# shellcheck disable=SC2034 # for the steps that source this
release="$scratch/release"
# shellcheck disable=SC2034 # for the steps that source this
release_build="$scratch/$awkward_folder (release)/wavegen/$package_build_folder"

# show_log LOG: the last lines of a command's log, after it failed.
show_log() { tail -n 50 "$1"; false; }

# on_lab_pc AS NAME...: lab-pc/commands.sh on the lab PC (steps/lab-pc.sh)
# with the documents' blocks or tests named, as root or as the user lab,
# from a login shell's settings, so with the LD_LIBRARY_PATH that the lab
# PC exports.
on_lab_pc() {
    local as=$1
    shift
    if [ "$as" = root ]; then
        # shellcheck disable=SC2016 # for the inner shell to expand
        in_tree lab-pc bash -c 'source "$1" && shift && exec bash /root/wavegen/.ci/lab-pc/commands.sh "$@"' \
            on-lab-pc "$LAB_PC_PROFILE" "$@"
    else
        # shellcheck disable=SC2088 # the user's own shell expands it
        in_tree lab-pc runuser -l lab -c "bash ~/wavegen/.ci/lab-pc/commands.sh $(printf '%q ' "$@")"
    fi
}
