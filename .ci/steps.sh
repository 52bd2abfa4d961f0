#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What CI's jobs do, and the things that they share, each a step that
# .ci/jobs.mk runs: .ci/steps.sh STEP NAME, with CI_SCRATCH the run's
# scratch folder; .ci/steps.sh packages prints the packages that the
# README's install lines name. Each job works in fresh clones of this commit, as a user
# makes one. It runs as root: the jobs that reach other releases make
# throwaway trees with mmdebstrap, mount /proc and /dev in them inside
# private mount namespaces, and chroot into them.
set -Eeuo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
# What the release's checks share, and what the shell tests know of a run.
source .ci/release_support.sh
source .ci/lab-pc/lab_pc.sh
scratch=${CI_SCRATCH:-}

# readme_packages HEADING: the packages of the README's install line under
# the comment "# HEADING", or of every line when HEADING is empty.
readme_packages() {
    { tools/readme-block packages; tools/readme-block "more packages"; } | awk -v heading="# $1" '
        /^#/ { wanted = (heading == "# " || $0 == heading); next }
        wanted && sub(/^sudo apt-get install --no-install-recommends /, "") { print }' | tr '\n' ' '
}

test_command=$(tools/readme-block "test command")
package_command=$(tools/readme-block "package command")
source_package_command=$(tools/readme-block "source package command")
if [ -z "$test_command" ] || [ -z "$package_command" ] || [ -z "$source_package_command" ]; then
    echo "no test, package or source package command in README.md" >&2
    exit 1
fi
# readme_commands MARKER: a README block as root runs it, without sudo,
# and with the version where it says <version>.
version=$(dpkg-parsechangelog -S Version)
readme_commands() {
    tools/readme-block "$1" | sed "s/^sudo //; s/&& sudo /\&\& /g; s/<version>/$version/g"
}
# A build after the test command has nothing to do, as a line of shell.
# shellcheck disable=SC2016 # for the shell that runs the line to expand
nothing_to_rebuild='[ "$(cmake --build --preset default)" = "ninja: no work to do." ] || { echo "a build after the test command did work" >&2; false; }'
# The test command at the Debug build type, which a contributor makes first.
debug_test_command=${test_command/cmake --preset default/cmake --preset default -DCMAKE_BUILD_TYPE=Debug}
[ "$debug_test_command" != "$test_command" ] || { echo "the test command has no 'cmake --preset default'" >&2; exit 1; }

# fresh_clone NAME: clone, a clone of this commit of its own, as a user
# makes one.
fresh_clone() {
    clone="$scratch/$1"
    git clone --quiet "$checkout" "$clone"
}

# step_tree NAME: the throwaway tree $scratch/NAME of another release,
# with only build-essential and what the options below add (or, with
# --variant=apt, not even that): mmdebstrap, given the suite name and no
# mirror, takes its default, and what it mounts stays in its own mount and
# PID namespaces. Its apt answers yes by itself, so that the README's
# commands run as they are. piuparts' base systems are gzipped tarballs.
step_tree() {
    local name=$1 options=()
    case $name in
    # Debian 12 for the cross builds, which add each ARM architecture themselves.
    debian-12-tree) options=(bookworm --include=autopkgtest) ;;
    debian-13-tree) options=(trixie) ;;
    # Debian's mirror may serve testing with a Release file past its date:
    # that tree's apt alone does not check the date.
    debian-testing-tree) options=(testing --aptopt='Acquire::Check-Valid-Until "false"') ;;
    piuparts-debian-12.tar) options=(bookworm --variant=minbase) ;;
    piuparts-debian-13.tar) options=(trixie --variant=minbase) ;;
    bare-debian-12) options=(bookworm --variant=apt) ;;
    bare-debian-13) options=(trixie --variant=apt) ;;
    # The same with sudo, for a user who has it, and the tools to add one.
    sudo-debian-12) options=(bookworm --variant=apt --include=sudo --include=passwd) ;;
    sudo-debian-13) options=(trixie --variant=apt --include=sudo --include=passwd) ;;
    # The lab PC, with sudo for its user too (see step_lab-pc).
    lab-pc) options=(bookworm --include=sudo --include=passwd) ;;
    *) echo "no such tree: $name" >&2; return 2 ;;
    esac
    local suite=${options[0]}
    unshare --mount --propagation private --pid --fork --kill-child \
        mmdebstrap --variant=buildd --aptopt='APT::Get::Assume-Yes "true"' "${options[@]:1}" "$suite" \
        "$scratch/$name" >"$scratch/$name.log" 2>&1 || { tail -n 50 "$scratch/$name.log"; false; }
    case $name in *.tar) gzip -1 "$scratch/$name" ;; esac
    echo "tree $name: $(tail -n 1 "$scratch/$name.log")"
}
# in_tree NAME SCRIPT: runs the bash SCRIPT as root in the tree, from
# /root/release. /proc and /dev are mounted in it inside a private mount
# namespace of their own, so they are gone when it ends, whatever happens.
# The tree is a mount point of its own there, so that the tests can make
# private mount namespaces inside it.
in_tree() {
    # shellcheck disable=SC2016 # for the inner shell to expand
    unshare --mount --propagation private --fork bash -euo pipefail -c '
        mount --bind "$1" "$1"
        mount -t proc proc "$1/proc"
        mount --rbind /dev "$1/dev"
        chroot "$1" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "mkdir -p /root/release; cd /root/release; $2"' \
        in-tree "$scratch/$1" "$2"
}
# clone_into_tree NAME: a fresh clone of this commit at /root/wavegen in the tree.
clone_into_tree() {
    fresh_clone "$1-clone"
    cp -a "$clone" "$scratch/$1/root/wavegen"
}

# step_lab-pc: the lab-pc tree made into a lab PC, on which the vendor's
# driver is installed in each of its ways (.ci/lab-pc/prepare.sh): the
# README's packages for building, testing and packaging and for the
# contributor checks, a stand-in for the driver that records every load
# and call, and the release's packages, whose wavegen reaches it. The
# jobs that run there clone /root/wavegen, or the user lab's copy of it.
step_lab-pc() {
    clone_into_tree lab-pc
    mkdir "$scratch/lab-pc/root/release"
    cp "$release"/*_amd64.deb "$scratch/lab-pc/root/release/"
    in_tree lab-pc "bash /root/wavegen/.ci/lab-pc/prepare.sh /root/release \
        $(readme_packages "to build, test and package") $(readme_packages "for the contributor checks")
        cp -a /root/wavegen /home/lab/wavegen && chown -R lab: /home/lab/wavegen"
}
# on_lab_pc AS NAME COMMAND...: lab-pc/commands.sh on the lab PC, as root
# or as the user lab, from a login shell, so with the LD_LIBRARY_PATH that
# the lab PC exports; each NAME is followed by its COMMAND.
on_lab_pc() {
    local as=$1 commands
    shift
    commands=$(printf '%q ' "$@")
    if [ "$as" = root ]; then
        in_tree lab-pc "source $LAB_PC_PROFILE && bash /root/wavegen/.ci/lab-pc/commands.sh $commands"
    else
        in_tree lab-pc "runuser -l lab -c $(printf '%q' "bash ~/wavegen/.ci/lab-pc/commands.sh $commands")"
    fi
}

# step_arm-build ARCHITECTURE: the suite for that architecture, built in
# a fresh clone, in build_dir ARCHITECTURE. arm64's emulator is started
# from a folder whose name holds a space and a quote, which every program
# start must pass on as one word.
build_dir() { echo "$scratch/$1/build-$1"; }
step_arm-build() {
    local emulator=()
    if [ "$1" = arm64 ]; then
        local emulator_dir="$scratch/the emulator's folder"
        mkdir "$emulator_dir"
        ln -s "$(command -v qemu-aarch64)" "$emulator_dir/qemu-aarch64"
        emulator=(-DWAVEGEN_QEMU="$emulator_dir/qemu-aarch64")
    fi
    fresh_clone "$1"
    (cd "$clone" && cmake --preset "$1" "${emulator[@]}" && cmake --build --preset "$1") >"$scratch/$1-build.log" 2>&1 ||
        { tail -n 50 "$scratch/$1-build.log"; false; }
    echo "$1 build: $(tail -n 1 "$scratch/$1-build.log")"
}
# The README's commands run where a user's checkout may be: in a folder
# whose name holds a comma, a space and a quote.
awkward_folder="lab, it's 2026"
# step_release: the release's packages and source package, from a fresh
# clone, in $release, with the build's folder in $release_build.
release="$scratch/release"
release_build="$scratch/$awkward_folder (release)/wavegen/obj-wavegen"
step_release() {
    fresh_clone "$awkward_folder (release)/wavegen"
    # The source package first: making it cleans the tree, build folder and all.
    (cd "$clone" && bash -euo pipefail -c "$source_package_command" && bash -euo pipefail -c "$package_command") \
        >"$scratch/package-build.log" 2>&1 || { tail -n 50 "$scratch/package-build.log"; false; }
    grep -E "tests passed|tests failed" "$scratch/package-build.log"
    # What they made, beside the clone, is kept in a plainly named folder
    # for the tools that take it.
    mkdir "$release"
    find "$clone/.." -maxdepth 1 -type f -exec mv -t "$release" {} +
}

job_test-command() {
    fresh_clone "$awkward_folder/wavegen"
    (cd "$clone" && echo "+ $test_command" && bash -euo pipefail -c "$test_command")
}

job_contributor-checks() {
    on_lab_pc root "contributor checks" tools/check
}

# The test commands, the package command and the as-installed test on the
# lab PC, as root and as a user with sudo, none of which may reach the
# vendor's driver there. The contributor checks run there as a job of their own.
driver_folder_test_command=${test_command/cmake --preset default/cmake --preset default -DWAVEGEN_DRIVER_DIR=$LAB_PC_DRIVER_DIR}
# shellcheck disable=SC2016 # for the shell that runs the line to expand
as_installed_test='AUTOPKGTEST_TMP=$(mktemp -d) bash debian/tests/installed'
job_lab-pc() {
    on_lab_pc root "package command" "$package_command" "as-installed test" "$as_installed_test" \
        "test command" "$test_command" "test command at Debug" "$debug_test_command" \
        "test command of a build against the vendor's folder" "$driver_folder_test_command"
    on_lab_pc user "test command" "$test_command" \
        "test command of a build against the vendor's folder" "$driver_folder_test_command" \
        "package command" "$package_command" "as-installed test" "$as_installed_test"
}

arm_suite() {
    (cd "$(build_dir "$1")/.." && ctest --preset "$1")
}
job_arm64() { arm_suite arm64; }
job_armhf() { arm_suite armhf; }

job_clang() {
    fresh_clone clang
    (cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$test_command")
    # The package command too, with its suite, in a clone of its own, whose
    # folder takes the packages.
    fresh_clone clang-package/wavegen
    (cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$package_command") \
        >"$scratch/clang-package.log" 2>&1 || { tail -n 50 "$scratch/clang-package.log"; false; }
    grep -E "tests passed|tests failed" "$scratch/clang-package.log"
    ls "$scratch/clang-package"
}

job_clang-debug() {
    fresh_clone clang-debug
    (cd "$clone" && CC=clang CXX=clang++ bash -euo pipefail -c "$debug_test_command")
}

# Debian's tools are taken away inside a private mount namespace of this
# job's own: an overlay on /usr/bin there, in which they are deleted, so
# that no search finds them. The machine's own /usr/bin stays as it was.
job_without-debian-tools() {
    fresh_clone without-debian-tools
    mkdir "$scratch/overlay" "$scratch/overlay-work"
    # shellcheck disable=SC2016 # for the inner shell to expand
    unshare --mount --propagation private --fork bash -euo pipefail -c '
        mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$1/overlay,workdir=$1/overlay-work" /usr/bin
        rm -f /usr/bin/dpkg /usr/bin/dpkg-* /usr/bin/lintian /usr/bin/hardening-check
        for tool in dpkg dpkg-deb dpkg-shlibdeps lintian hardening-check; do
            ! command -v "$tool" >/dev/null || { echo "$tool is still there" >&2; exit 1; }
        done
        cd "$2" && bash -euo pipefail -c "$3"
        echo "skipped, and why:"
        grep -h "^skipped: " build/Testing/Temporary/LastTest.log | sort -u' \
        hide-debian-tools "$scratch" "$clone" "$debug_test_command"
}

# A user's folder may be named anything. One whose name holds a character
# that the build cannot take is refused by configure in one line.
job_folder-names() {
    local character log
    for character in ';' ':' '$'; do
        fresh_clone "lab$character 2026/wavegen"
        log=$( (cd "$clone" && cmake --preset default 2>&1) || true)
        [[ "$log" == *"CMake Error"* && "$log" == *"($character): $scratch/lab$character 2026/wavegen"* ]] ||
            { echo "configure in a folder named with $character: $log" >&2; false; }
        grep -F "($character): " <<<"$log"
    done
}

# The release's packages, as Debian 12 builds them: the package command
# with the suite, in a fresh clone, so they land beside it.
job_packages() {
    ls "$release"
    # lintian reads each file once: the packages in package_test.sh.
    expect_lintian_clean "$release"/*.dsc
    blhc --all "$scratch/package-build.log"
    .ci/package_test.sh "packages=$release" architecture=amd64 "source_dir=$checkout" readelf=readelf \
        "vendor_driver_dir=$release_build/tests/vendor_driver_stand_in" "driver_probe=$release_build/tests/driver_probe"
    # reprotest: the package command twice, the second time with every
    # variation that a root without other accounts can make (user_group
    # needs accounts of its own); the suite changes no byte.
    fresh_clone reprotest/wavegen
    (cd "$clone" && unshare --mount --propagation private --fork reprotest --no-diffoscope --vary=+all,-user_group --store-dir="$scratch/reprotest-store" \
        -c "DEB_BUILD_OPTIONS=nocheck ${package_command/dpkg-buildpackage/dpkg-buildpackage --build-profiles=nocheck}" \
        . '../*.deb' -- null) >"$scratch/reprotest.log" 2>&1 || { tail -n 50 "$scratch/reprotest.log"; false; }
    sed -n '/^Reproduction successful/,/^However/p' "$scratch/reprotest.log" | grep -v '^However'
    # What reprotest does not vary: an export without .git, another user's
    # checkout, and the README's package command as it is.
    .ci/reproducible_package_test.sh "source_dir=$checkout"
    # piuparts: both packages installed, removed and purged in a Debian 12
    # base, which then holds what it held before.
    unshare --mount --propagation private --fork piuparts --basetgz="$scratch/piuparts-debian-12.tar.gz" \
        --distribution=bookworm "$release"/wavegen_*_amd64.deb "$release"/wavegen-sim_*_amd64.deb \
        >"$scratch/piuparts-12.log" 2>&1 || { tail -n 50 "$scratch/piuparts-12.log"; false; }
    grep -E 'INFO: (Installation of|PASS)' "$scratch/piuparts-12.log"
}

# autopkgtest of the release's amd64 packages, in a tree, and its summary.
autopkgtest_in_tree="
    autopkgtest ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb ./wavegen_*.dsc -- null >autopkgtest.log 2>&1 ||
        { tail -n 50 autopkgtest.log; false; }
    sed -n '/@@@@ summary/,\$p' autopkgtest.log | sed -n '2p'"

# The contributor checks, in a tree: their packages, then tools/check.
contributor_checks_in_tree="
    apt-get install -q -y --no-install-recommends $(readme_packages "for the contributor checks") >/dev/null
    (cd /root/wavegen && tools/check)"

job_debian-12-tree() {
    local tree_release="$scratch/debian-12-tree/root/release"
    mkdir -p "$tree_release"
    cp "$release"/*.dsc "$release"/*.tar.xz "$release"/*_amd64.deb "$tree_release/"
    # The README's cross-build commands, for each architecture, each in a
    # folder of its own that holds the source package, then its commands
    # that undo them.
    local architecture
    for architecture in arm64 armhf; do
        mkdir "$tree_release/$architecture"
        cp "$release"/*.dsc "$release"/*.tar.xz "$tree_release/$architecture/"
        readme_commands "cross-build commands" | sed "s/arm64/$architecture/g" >"$tree_release/$architecture/build.sh"
        readme_commands "cross-build undo commands" | sed "s/arm64/$architecture/g" >"$tree_release/$architecture/undo.sh"
    done
    # After the undo, the architecture is gone, with every package of it
    # and every cross tool, and whatever was installed before still is.
    # shellcheck disable=SC2016 # for the inner shell to expand
    in_tree debian-12-tree '
        installed() { dpkg-query -W -f "\${db:Status-Abbrev}\${binary:Package} \${Version}\n" | sed -n "s/^ii *//p" | sort; }
        apt-get update -q >/dev/null
        installed >installed-before
        for architecture in arm64 armhf; do
            (cd "$architecture" && bash -euo pipefail build.sh >build.log 2>&1) ||
                { tail -n 50 "$architecture/build.log"; false; }
            mv "$architecture"/*.deb .
            (cd "$architecture" && bash -euo pipefail undo.sh >undo.log 2>&1) ||
                { tail -n 50 "$architecture/undo.log"; false; }
            installed >installed-after
            left=$(comm -13 installed-before installed-after | cut -d" " -f1)
            [ -z "$(dpkg --print-foreign-architectures)" ] || { echo "still there: $(dpkg --print-foreign-architectures)"; false; }
            ! grep -E ":$architecture|-cross|linux-gnu" <<<"$left" || { echo "left by the undo of $architecture"; false; }
            [ -z "$(comm -23 installed-before installed-after)" ] ||
                { echo "gone or changed by the undo of $architecture:"; comm -23 installed-before installed-after; false; }
            echo "$architecture: cross-built, then undone: no $architecture package, cross tool or architecture left;" \
                "besides what was there, $(wc -w <<<"$left") native build dependencies stay: $(tr "\n" " " <<<"$left")"
        done
        '"$autopkgtest_in_tree"
    for architecture in arm64 armhf; do
        mv "$tree_release"/*_"$architecture".deb "$release/"
        WAVEGEN_TARGET_EMULATOR_FILE="$(build_dir "$architecture")/tests/target_emulator/target_emulator.sh" \
            .ci/package_test.sh "packages=$release" "architecture=$architecture" "source_dir=$checkout" \
            readelf=readelf "vendor_driver_dir=$(build_dir "$architecture")/tests/vendor_driver_stand_in" \
            "driver_probe=$(build_dir "$architecture")/tests/driver_probe"
    done
}

job_debian-13-tree() {
    local tree_release="$scratch/debian-13-tree/root/release"
    mkdir -p "$tree_release/rebuilt"
    cp "$release"/*.dsc "$release"/*.tar.xz "$release"/*_amd64.deb "$tree_release/"
    # The README's rebuild commands, in a folder that holds the source package.
    cp "$release"/*.dsc "$release"/*.tar.xz "$tree_release/rebuilt/"
    readme_commands "rebuild commands" >"$tree_release/rebuilt/build.sh"
    clone_into_tree debian-13-tree
    cp "$scratch/piuparts-debian-13.tar.gz" "$tree_release/"
    in_tree debian-13-tree "
        echo \"Debian \$(cat /etc/debian_version)\"
        apt-get update -q >/dev/null
        (cd rebuilt && bash -euo pipefail build.sh >build.log 2>&1) || { tail -n 50 rebuilt/build.log; false; }
        grep -E 'tests passed|tests failed' rebuilt/build.log
        ls rebuilt
        apt-get install -q -y --no-install-recommends $(readme_packages "to build, test and package") \
            autopkgtest clang-22 >/dev/null
        git clone -q /root/wavegen /root/wavegen-clang-22
        (cd /root/wavegen-clang-22 && export CC=clang-22 CXX=clang++-22 &&
            $package_command >/root/clang-22-package.log 2>&1) || { tail -n 50 /root/clang-22-package.log; false; }
        grep -E 'tests passed|tests failed' /root/clang-22-package.log
        $contributor_checks_in_tree
        /root/wavegen/.ci/package_test.sh packages=/root/release architecture=amd64 source_dir=/root/wavegen \
            readelf=readelf vendor_driver_dir=/root/release/rebuilt/wavegen-$version/obj-wavegen/tests/vendor_driver_stand_in \
            driver_probe=/root/release/rebuilt/wavegen-$version/obj-wavegen/tests/driver_probe
        (source /root/wavegen/.ci/release_support.sh && expect_lintian_clean ./wavegen_*.dsc)
        apt-get install -q -y --no-install-recommends piuparts >/dev/null
        piuparts --basetgz=/root/release/piuparts-debian-13.tar.gz --distribution=trixie \
            ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb >piuparts.log 2>&1 || { tail -n 50 piuparts.log; false; }
        grep -E 'INFO: (Installation of|PASS)' piuparts.log
        $autopkgtest_in_tree"
}

job_debian-testing-tree() {
    clone_into_tree debian-testing-tree
    in_tree debian-testing-tree "
        echo \"Debian \$(cat /etc/debian_version)\"
        apt-get update -q >/dev/null
        apt-get install -q -y --no-install-recommends $(readme_packages "to build, test and package") >/dev/null
        (cd /root/wavegen && $test_command)
        (cd /root/wavegen && $nothing_to_rebuild)
        git clone -q /root/wavegen /root/wavegen-debug
        (cd /root/wavegen-debug && $debug_test_command)
        $contributor_checks_in_tree"
}

# The README as a newcomer follows it, in a tree that holds only what its
# first install line installs: the commands of each block, with a script
# of the user's own (my-script) that runs wavegen; the README's statements
# on installing checked on the way. readme_walkthrough AS: as root, whose
# commands go without sudo, or as a user with sudo, whose go as written.
readme_walkthrough() {
    local block=readme_commands sudo=""
    if [ "$1" = user ]; then
        block=readme_block_as_written
        sudo="sudo "
    fi
    $block packages
    echo 'cd ~/wavegen'
    $block "try command"
    # The test command after the install, whose record must still undo it.
    $block "install commands"
    $block "test command"
    echo "$nothing_to_rebuild"
    $block "package command"
    $block "source package command"
    $block "script packages commands"
    cat <<WALK
[ "\$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/local/bin/wavegen ]
${sudo}xargs rm -f <build/install_manifest.txt
[ ! -e /usr/local/bin/wavegen ] && [ "\$(PATH=/usr/local/bin:/usr/bin:/bin command -v wavegen)" = /usr/bin/wavegen ]
[ -z "\$(git status --porcelain)" ] || { git status --porcelain; false; }
mkdir ~/my-scripts && cd ~/my-scripts
WALK
    # shellcheck disable=SC2016 # lines of the walk-through, for its shell to expand
    printf '%s\n' "printf '#!/bin/sh\\n\"\${WAVEGEN:-wavegen}\" 440 500 || echo \"no signal\"\\n' >my-script && chmod +x my-script"
    $block "script test commands"
    # The call log, as the shell tests check it, with their support from the clone.
    echo '(source ~/wavegen/tests/test_support.sh && expect_complete_run_log calls.log)'
}
# readme_block_as_written MARKER: a README block as a user runs it, with
# the version where it says <version>.
readme_block_as_written() {
    tools/readme-block "$1" | sed "s/<version>/$version/g"
}
# walk_through_tree TREE AS: the walk-through in the tree, as root, or as
# the user lab, whom the tree's sudo lets do anything.
walk_through_tree() {
    local home=/root run='bash -euo pipefail /root/readme-walkthrough.sh'
    if [ "$2" = user ]; then
        home=/home/lab
        run='useradd --create-home --shell /bin/bash lab
            echo "lab ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/lab
            cp -a /root/wavegen /root/readme-walkthrough.sh /home/lab/ && chown -R lab: /home/lab
            runuser -l lab -c "bash -euo pipefail /home/lab/readme-walkthrough.sh"'
    fi
    clone_into_tree "$1"
    readme_walkthrough "$2" >"$scratch/$1/root/readme-walkthrough.sh"
    in_tree "$1" "$run" >"$scratch/$1-walk.log" 2>&1 ||
        { echo "$1: the README walk-through failed" >&2; tail -n 50 "$scratch/$1-walk.log"; false; }
    echo "$1: every README block passed, as $([ "$2" = user ] && echo "a user with sudo" || echo root), in $home"
    grep -E "tests passed|tests failed" "$scratch/$1-walk.log"
    # A build that warns looks like a fault: no compiler warning in any of them.
    ! grep -E "^[^ ]+:[0-9]+(:[0-9]+)?: warning: " "$scratch/$1-walk.log" || { echo "$1: the compiler warned" >&2; false; }
    echo "$1: no compiler warning"
}
job_bare-debian-12() { walk_through_tree bare-debian-12 root; }
job_bare-debian-13() { walk_through_tree bare-debian-13 root; }
job_sudo-debian-12() { walk_through_tree sudo-debian-12 user; }
job_sudo-debian-13() { walk_through_tree sudo-debian-13 user; }

# step_job NAME: the job, said when it starts and when it ends, with its
# time; a failure ends the job at once, named.
job_ended() {
    local ended=$?
    [ "$ended" -eq 0 ] || echo "== $job: FAILED (status $ended) after $((SECONDS - job_started)) s" >&2
}
step_job() {
    job=$1
    job_started=$SECONDS
    trap job_ended EXIT
    printf '\n== %s\n' "$job"
    "job_$job"
    echo "== $job: passed in $((SECONDS - job_started)) s"
}

case ${1:-} in
packages) readme_packages "" ;;
job | tree | arm-build | release | lab-pc)
    [ -n "$scratch" ] || { echo "CI_SCRATCH, the run's scratch folder, is not set: start CI with .ci/run" >&2; exit 2; }
    "step_$1" "${@:2}" ;;
*) echo "usage: .ci/steps.sh job|tree|arm-build NAME, .ci/steps.sh release|lab-pc, or .ci/steps.sh packages" >&2; exit 2 ;;
esac
