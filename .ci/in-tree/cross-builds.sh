#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a Debian 12 tree, from /root/release, which holds the release's source
# and amd64 packages, and a copy of the source package in a folder for each
# ARM architecture: BUILDING.md's cross-build commands there, then its
# commands that undo them, after which the architecture is gone, with every
# package of it and every cross tool, and whatever was installed before
# still is; then autopkgtest. The ARM packages are left in /root/release.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
installed() { dpkg-query -W -f '${db:Status-Abbrev}${binary:Package} ${Version}\n' | sed -n 's/^ii *//p' | sort; }
apt-get update -q >/dev/null
installed >installed-before
for architecture in arm64 armhf; do
    (cd "$architecture" && bash -euo pipefail -c "$(as_root "cross-build commands" | sed "s/arm64/$architecture/g")" \
        >build.log 2>&1) || { tail -n 50 "$architecture/build.log"; false; }
    mv "$architecture"/*.deb .
    # No warning of CMake's or debhelper's from the documents' commands.
    ! grep -E "^CMake Warning|^dh: warning" "$architecture/build.log" || { echo "the cross build of $architecture warned"; false; }
    (cd "$architecture" && bash -euo pipefail -c "$(as_root "cross-build undo commands" | sed "s/arm64/$architecture/g")" \
        >undo.log 2>&1) || { tail -n 50 "$architecture/undo.log"; false; }
    installed >installed-after
    left=$(comm -13 installed-before installed-after | cut -d" " -f1)
    [ -z "$(dpkg --print-foreign-architectures)" ] || { echo "still there: $(dpkg --print-foreign-architectures)"; false; }
    ! grep -E ":$architecture|-cross|linux-gnu" <<<"$left" || { echo "left by the undo of $architecture"; false; }
    [ -z "$(comm -23 installed-before installed-after)" ] ||
        { echo "gone or changed by the undo of $architecture:"; comm -23 installed-before installed-after; false; }
    echo "$architecture: cross-built, then undone: no $architecture package, cross tool or architecture left;" \
        "besides what was there, $(wc -w <<<"$left") native build dependencies stay: $(tr "\n" " " <<<"$left")"
done
bash /root/wavegen/.ci/in-tree/autopkgtest.sh
