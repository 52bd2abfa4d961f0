#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a tree, as root: sudo, and the user lab, whom it lets do anything,
# with a copy of the clone CLONE as ~/wavegen.
#   add-user.sh CLONE
set -euo pipefail
apt-get install -q -y --no-install-recommends sudo passwd >/dev/null
useradd --create-home --shell /bin/bash lab
echo "lab ALL=(ALL) NOPASSWD: ALL" >/etc/sudoers.d/lab
cp -a "$1" /home/lab/wavegen
chown -R lab: /home/lab/wavegen
