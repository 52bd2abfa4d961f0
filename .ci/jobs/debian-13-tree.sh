#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The Debian 13 tree: in-tree/debian-13.sh, with the release, a copy of its
# source package to rebuild, and piuparts' Debian 13 base.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
tree_release="$scratch/debian-13-tree/root/release"
mkdir -p "$tree_release/rebuilt"
cp "$release"/*.dsc "$release"/*.tar.xz "$release"/*_amd64.deb "$tree_release/"
cp "$release"/*.dsc "$release"/*.tar.xz "$tree_release/rebuilt/"
cp "$scratch/piuparts-debian-13.tar.gz" "$tree_release/"
clone_into_tree debian-13-tree
in_tree debian-13-tree bash /root/wavegen/.ci/in-tree/debian-13.sh
