#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# In a Debian testing tree, in the clone at /root/wavegen: the test
# command, a build after it with nothing to do, the Debug test command in a
# clone of its own, and the contributor checks.
set -euo pipefail
echo "Debian $(cat /etc/debian_version)"
cd /root/wavegen
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
apt-get update -q >/dev/null
# shellcheck disable=SC2046 # a list of packages
apt-get install -q -y --no-install-recommends $(doc_packages "to build, test and package") >/dev/null
bash -euo pipefail -c "$test_command"
bash -euo pipefail -c "$nothing_to_rebuild"
git clone -q /root/wavegen /root/wavegen-debug
(cd /root/wavegen-debug && bash -euo pipefail -c "$debug_test_command")
bash /root/wavegen/.ci/in-tree/contributor-checks.sh
