#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a tree, as root: the user lab, whom the tree's sudo lets do anything,
# with a copy of each file given in their home folder.
#   add-user.sh FILE...
set -euo pipefail
useradd --create-home --shell /bin/bash lab
echo "lab ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/lab
for file in "$@"; do
    cp -a "$file" /home/lab/
    chown -R lab: "/home/lab/$(basename "$file")"
done
