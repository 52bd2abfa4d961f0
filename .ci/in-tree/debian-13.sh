#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a Debian 13 tree, from /root/release, which holds the release's source
# and amd64 packages, a copy of the source package in rebuilt/, and
# piuparts' Debian 13 base:
#   debian-13.sh rebuild   the rebuild commands in rebuilt/, in the bare
#                          tree, with the build dependencies alone; then
#                          the release's packages installed
#   debian-13.sh checks    the package command with Clang 22, suite
#                          included; the contributor checks; the release's
#                          packages checked, and piuparts in a Debian 13
#                          base; autopkgtest
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
case $1 in
rebuild)
    echo "Debian $(cat /etc/debian_version)"
    apt-get update -q >/dev/null
    (cd rebuilt && bash -euo pipefail -c "$(as_root "rebuild commands")" >build.log 2>&1) ||
        { tail -n 50 rebuilt/build.log; false; }
    grep -E 'tests passed|tests failed' rebuilt/build.log
    ls rebuilt
    apt-get install -q -y ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb >/dev/null ;;
checks)
    rebuilt_build=$(echo /root/release/rebuilt/*/"$package_build_folder")
    apt-get install -q -y --no-install-recommends clang-22 >/dev/null
    git clone -q /root/wavegen /root/wavegen-clang-22
    (cd /root/wavegen-clang-22 && CC=clang-22 CXX=clang++-22 bash -euo pipefail -c "$package_command" \
        >/root/clang-22-package.log 2>&1) || { tail -n 50 /root/clang-22-package.log; false; }
    grep -E 'tests passed|tests failed' /root/clang-22-package.log
    bash /root/wavegen/.ci/in-tree/contributor-checks.sh
    /root/wavegen/.ci/package_test.sh packages=/root/release architecture=amd64 source_dir=/root/wavegen \
        readelf=readelf "vendor_driver_dir=$rebuilt_build/tests/vendor_driver_stand_in" \
        "driver_probe=$rebuilt_build/tests/driver_probe"
    expect_lintian_clean ./wavegen_*.dsc
    apt-get install -q -y --no-install-recommends piuparts >/dev/null
    piuparts --basetgz=/root/release/piuparts-debian-13.tar.gz --distribution=trixie \
        ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb >piuparts.log 2>&1 || { tail -n 50 piuparts.log; false; }
    grep -E 'INFO: (Installation of|PASS)' piuparts.log
    bash /root/wavegen/.ci/in-tree/autopkgtest.sh ;;
*) echo "usage: debian-13.sh rebuild|checks" >&2; exit 2 ;;
esac
