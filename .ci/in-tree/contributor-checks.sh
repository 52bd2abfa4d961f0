#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a tree: the contributor checks' packages, then the checks, in the
# clone at /root/wavegen.
set -euo pipefail
cd /root/wavegen
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# shellcheck disable=SC2046 # a list of packages
apt-get install -q -y --no-install-recommends $(doc_packages "for the contributor checks") >/dev/null
bash -euo pipefail -c "$contributor_checks_command"
