#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The Debian testing tree: in-tree/debian-testing.sh.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
clone_into_tree debian-testing-tree
in_tree debian-testing-tree bash /root/wavegen/.ci/in-tree/debian-testing.sh
