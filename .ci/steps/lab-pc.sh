#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# lab-pc.sh: the lab-pc tree made into a lab PC, on which the vendor's
# driver is installed in each of its ways (lab-pc/prepare.sh): the
# documents' packages for building, testing and packaging and for the
# contributor checks, a stand-in for the driver that records every load and
# call, and the release's packages, whose wavegen reaches it, and its
# source package. The jobs that run there clone /root/wavegen, or the user
# lab's copy of it.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
clone_into_tree lab-pc
mkdir -p "$scratch/lab-pc/root/release"
cp "$release"/*_amd64.deb "$release"/*.dsc "$release"/*.tar.xz "$scratch/lab-pc/root/release/"
in_tree lab-pc bash /root/wavegen/.ci/lab-pc/prepare.sh /root/release
