#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a tree, from the folder that holds the release: autopkgtest of its
# amd64 packages, and its summary.
set -euo pipefail
apt-get install -q -y --no-install-recommends autopkgtest >/dev/null
autopkgtest ./wavegen_*_amd64.deb ./wavegen-sim_*_amd64.deb ./wavegen_*.dsc -- null >autopkgtest.log 2>&1 ||
    { tail -n 50 autopkgtest.log; false; }
sed -n '/@@@@ summary/,$p' autopkgtest.log | sed -n '2p'
