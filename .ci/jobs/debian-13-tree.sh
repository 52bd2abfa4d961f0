#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# A bare Debian 13 tree: the release's source package rebuilt with
# BUILDING.md's rebuild commands, with its build dependencies alone, and
# the release's packages installed (in-tree/debian-13.sh rebuild); the
# documents walked as root, without sudo, with BUILDING.md's test, package
# and source package commands; the package command with Clang 22, the
# contributor checks, the release's packages checked, piuparts in a Debian
# 13 base, and autopkgtest (in-tree/debian-13.sh checks); then sudo and a
# user who has it, and the same walk as that user. With the packages
# installed and no driver, the README's test fails for a script that names
# /usr/bin/wavegen.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree=debian-13-tree
clone_into_tree "$tree"
cp -a "$clone" "$scratch/$tree/root/wavegen-for-lab"
release_into_tree "$tree"
mkdir "$scratch/$tree/root/release/rebuilt"
cp "$release"/*.dsc "$release"/*.tar.xz "$scratch/$tree/root/release/rebuilt/"
cp "$scratch/piuparts-debian-13.tar.gz" "$scratch/$tree/root/release/"

in_tree "$tree" bash /root/wavegen/.ci/in-tree/debian-13.sh rebuild
walk "$tree" root --full-path-fails "test command" "package command" "source package command"
in_tree "$tree" bash /root/wavegen/.ci/in-tree/debian-13.sh checks
in_tree "$tree" bash /root/wavegen/.ci/in-tree/add-user.sh /root/wavegen-for-lab
walk "$tree" user --full-path-fails "test command" "package command" "source package command"
