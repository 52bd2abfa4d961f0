# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What CI's jobs share: sourced by each job's file and by the scripts that
# run in a throwaway tree, or run as .ci/lib.sh FUNCTION ARGUMENT... by
# .ci/jobs.mk and .ci/run. On the machine it works from the checkout, with
# CI_SCRATCH the run's scratch folder; each job works in fresh clones of
# this commit, as a user makes one. It runs as root: the jobs that reach
# other releases make throwaway trees with mmdebstrap, mount /proc and /dev
# in them inside private mount namespaces, and chroot into them.
ci_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
checkout=$(dirname "$ci_dir")
# What the shell tests know of a run, and expect of it.
# shellcheck source=tests/test_support.sh
source "$checkout/tests/test_support.sh"
# shellcheck disable=SC2034 # for the files that source this
scratch=${CI_SCRATCH:-}

## The documents' blocks, each read from its document, never copied.

doc_block() { "$checkout/tools/doc-block" "$@"; }
# doc_packages HEADING: the packages of the documents' install lines under
# the comment "# HEADING", or of every line when HEADING is empty.
doc_packages() {
    { doc_block packages && doc_block "more packages" && doc_block "contributor packages"; } |
        awk -v heading="# $1" '
            /^#/ { wanted = (heading == "# " || $0 == heading); next }
            wanted && sub(/^sudo apt-get install --no-install-recommends /, "") { print }' | tr '\n' ' '
}
# as_root NAME: a document's block as root runs it, without sudo.
as_root() { doc_block "$1" | sed 's/^sudo //; s/&& sudo /\&\& /g; s/| sudo /| /g'; }
# shellcheck disable=SC2034 # for the files that source this
{
    test_command=$(doc_block "test command")
    debug_test_command=$(doc_block "debug test command")
    clang_test_command=$(doc_block "clang test command")
    package_command=$(doc_block "package command")
    source_package_command=$(doc_block "source package command")
    contributor_checks_command=$(doc_block "contributor checks command")
    # The package command without its suite, for a build whose suite ran
    # already in the same release, compiler, build type and architecture.
    package_command_nocheck="DEB_BUILD_OPTIONS=nocheck ${package_command/dpkg-buildpackage/dpkg-buildpackage --build-profiles=nocheck}"
}
# A build after the test command has nothing to do, as a line of shell.
# shellcheck disable=SC2016,SC2034 # for the shell that runs the line to expand
nothing_to_rebuild='[ "$(cmake --build --preset default)" = "ninja: no work to do." ] || { echo "a build after the test command did work" >&2; false; }'

## The release's checks.

# The folder, below the source's, in which debian/rules builds.
# shellcheck disable=SC2034 # for the files that source this
package_build_folder=$(sed -n 's/^build_folder = //p' "$checkout/debian/rules")

# expect_lintian_clean FILE...: lintian finds nothing in the packages or
# source packages given, its info and pedantic tags included. Its own
# advice against running as root is no finding about them. The source
# follows the policy of Debian 12, the oldest release that it is built for:
# a lintian that knows a newer policy calls that out of date, and no one
# Standards-Version satisfies the lintian of both releases.
expect_lintian_clean() {
    local allowed=() newest_policy followed findings
    newest_policy=$(grep -o '"version" : "[0-9.]*"' /usr/share/lintian/data/debian-policy/releases.json |
        grep -o '[0-9][0-9.]*' | sort -V | tail -n 1)
    # The policy that debian/control's Standards-Version names, as lintian numbers it.
    followed=$(sed -n 's/^Standards-Version: *//p' "$checkout/debian/control").0
    if [ "$(printf '%s\n' "$newest_policy" "$followed" | sort -V | tail -n 1)" != "$followed" ]; then
        echo "lintian's out-of-date-standards-version exempt: it knows policy $newest_policy, the source follows Debian 12's"
        allowed=(--suppress-tags out-of-date-standards-version)
    fi
    findings=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${allowed[@]}" "$@" 2>&1 |
        grep -v '^running with root privileges is not recommended!$') || true
    [ -z "$findings" ] || fail "lintian: $findings"
}

## The lab PC: a tree with the vendor's driver installed in each of its ways.

# The vendor's folder, as the README's command names it to the loader, and
# the file to which the stand-in for the vendor's driver appends every
# load and call.
# shellcheck disable=SC2034 # for the files that source this
{
    lab_pc_driver_dir=$(doc_block "driver folder command" | sed -n 's/^echo \([^ ]*\) .*/\1/p')
    lab_pc_record=/var/lib/lab-pc/vendor-driver.record
    # The login shells' settings, which export LD_LIBRARY_PATH naming that folder.
    lab_pc_profile=/etc/profile.d/picoscope.sh
}

## On the machine.

# show_log LOG: the last lines of a command's log, after it failed.
show_log() { tail -n 50 "$1"; false; }

# fresh_clone NAME: clone, a clone of this commit of its own, as a user
# makes one.
fresh_clone() {
    clone="$scratch/$1"
    git clone --quiet "$checkout" "$clone"
}

# The documents' commands run where a user's checkout may be: in a folder
# whose name holds a comma, a space and a quote.
# shellcheck disable=SC2034 # for the files that source this
awkward_folder="lab, it's 2026"
# The release's packages and source package (make_release).
# shellcheck disable=SC2034 # for the files that source this
release="$scratch/release"

# build_dir ARCHITECTURE: where the shared ARM build of that architecture is.
build_dir() { echo "$scratch/$1/build-$1"; }

# in_tree NAME COMMAND...: runs the command as root in the tree, from
# /root/release, in a clean environment. /proc and /dev are mounted in it inside a
# private mount namespace of their own, so they are gone when it ends,
# whatever happens. The tree is a mount point of its own there, so that the
# tests can make private mount namespaces inside it.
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
# clone_into_tree NAME: a fresh clone of this commit at /root/wavegen in the
# tree, whose .ci/in-tree/ holds the scripts that run there.
clone_into_tree() {
    fresh_clone "$1-clone"
    cp -a "$clone" "$scratch/$1/root/wavegen"
}
# release_into_tree NAME: the release's source and amd64 packages in the
# tree's /root/release.
release_into_tree() {
    mkdir -p "$scratch/$1/root/release"
    cp "$release"/*.dsc "$release"/*.tar.xz "$release"/*_amd64.deb "$scratch/$1/root/release/"
}

# walk TREE root|user [OPTION...] NAME...: the documents as a newcomer
# follows them, in the tree, as root or as the user lab with sudo, with the
# blocks named beyond the README's (in-tree/walk.sh), its output in a log
# of its own; it fails on any compiler, CMake or debhelper warning there.
walk() {
    local tree=$1 as=$2 log
    shift 2
    log="$scratch/$tree-walk-$as.log"
    if [ "$as" = root ]; then
        # A login shell, with the settings of the tree's profile, as the user's.
        in_tree "$tree" bash -l /root/wavegen/.ci/in-tree/walk.sh "$@" >"$log" 2>&1 ||
            { echo "$tree: the walk as root failed" >&2; show_log "$log"; }
    else
        in_tree "$tree" runuser -l lab -c "bash ~/wavegen/.ci/in-tree/walk.sh $(printf '%q ' "$@")" >"$log" 2>&1 ||
            { echo "$tree: the walk as a user with sudo failed" >&2; show_log "$log"; }
    fi
    grep -E "^walked|tests passed|tests failed|^skipped: |^every step reached|would bind" "$log" |
        awk '!seen[$0]++' || true
    # A build that warns looks like a fault.
    ! grep -E "^[^ ]+:[0-9]+(:[0-9]+)?: warning: |^CMake Warning|^dh: warning" "$log" ||
        { echo "$tree: a command warned in the walk as $as" >&2; false; }
}

## What jobs.mk makes once, for the jobs that share it.

# make_tree NAME: the throwaway tree $scratch/NAME of another release,
# with only what the options below give it: mmdebstrap, given the suite
# name and no mirror, takes its default, and what it mounts stays in its
# own mount and PID namespaces. Its apt answers yes by itself, so that the
# documents' commands run as they are. piuparts' base systems are gzipped
# tarballs.
make_tree() {
    local name=$1 options
    case $name in
    # Bare: apt and no more, for the walks, which install the rest.
    lab-pc) options=(bookworm --variant=apt) ;;
    debian-13-tree) options=(trixie --variant=apt) ;;
    # Debian's mirror may serve testing with a Release file past its date:
    # that tree's apt alone does not check the date.
    debian-testing-tree) options=(testing --variant=buildd --aptopt='Acquire::Check-Valid-Until "false"') ;;
    piuparts-debian-12.tar) options=(bookworm --variant=minbase) ;;
    piuparts-debian-13.tar) options=(trixie --variant=minbase) ;;
    *) echo "no such tree: $name" >&2; return 2 ;;
    esac
    unshare --mount --propagation private --pid --fork --kill-child \
        mmdebstrap --aptopt='APT::Get::Assume-Yes "true"' "${options[@]:1}" "${options[0]}" \
        "$scratch/$name" >"$scratch/$name.log" 2>&1 || show_log "$scratch/$name.log"
    case $name in *.tar) gzip -1 "$scratch/$name" ;; esac
    echo "tree $name: $(tail -n 1 "$scratch/$name.log")"
}

# make_arm_build ARCHITECTURE: the suite for that architecture, built in a
# fresh clone, in build_dir ARCHITECTURE. arm64's emulator is started from
# a folder whose name holds a space and a quote, which every program start
# must pass on as one word.
make_arm_build() {
    local architecture=$1 emulator=() log
    if [ "$architecture" = arm64 ]; then
        local emulator_dir="$scratch/the emulator's folder"
        mkdir "$emulator_dir"
        ln -s "$(command -v qemu-aarch64)" "$emulator_dir/qemu-aarch64"
        emulator=(-DWAVEGEN_QEMU="$emulator_dir/qemu-aarch64")
    fi
    fresh_clone "$architecture"
    log="$scratch/$architecture-build.log"
    (cd "$clone" && cmake --preset "$architecture" "${emulator[@]}" && cmake --build --preset "$architecture") \
        >"$log" 2>&1 || show_log "$log"
    echo "$architecture build: $(tail -n 1 "$log")"
}

# make_release: the release's packages and source package, made with the
# documents' commands in a fresh clone in a folder of an awkward name, the
# packages without the suite, whose cell the test-command job runs; then
# kept in $release, with the build's log.
make_release() {
    local log="$scratch/package-build.log"
    fresh_clone "$awkward_folder (release)/wavegen"
    # The source package first: making it cleans the tree, build folder and all.
    (cd "$clone" && bash -euo pipefail -c "$source_package_command" &&
        bash -euo pipefail -c "$package_command_nocheck") >"$log" 2>&1 || show_log "$log"
    # What they made, beside the clone, is kept in a plainly named folder
    # for the tools that take it.
    mkdir "$release"
    find "$clone/.." -maxdepth 1 -type f -exec mv -t "$release" {} +
    echo "release: $(cd "$release" && echo *)"
}

# run_job NAME: the job's file in jobs/, said when it starts and when it
# ends, with its time; a failure ends it at once, named, with its time.
run_job() {
    local job=$1 started=$SECONDS status=0
    [ -f "$ci_dir/jobs/$job.sh" ] || { echo "no such job: $job" >&2; return 2; }
    printf '\n== %s\n' "$job"
    bash "$ci_dir/jobs/$job.sh" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "== $job: FAILED (status $status) after $((SECONDS - started)) s" >&2
        return "$status"
    fi
    echo "== $job: passed in $((SECONDS - started)) s"
}

# Run, not sourced: the function named, from the checkout.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -Eeuo pipefail
    cd "$checkout"
    case ${1:-} in
    doc_packages) ;;
    run_job | make_tree | make_arm_build | make_release)
        [ -n "$scratch" ] || { echo "CI_SCRATCH, the run's scratch folder, is not set: start CI with .ci/run" >&2; exit 2; } ;;
    *) echo "usage: .ci/lib.sh run_job|make_tree|make_arm_build NAME, .ci/lib.sh make_release, or .ci/lib.sh doc_packages HEADING" >&2; exit 2 ;;
    esac
    "$@"
fi
