#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# BUILDING.md's test command, with GCC, in a folder named with a comma, a
# space and a quote.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
fresh_clone "$awkward_folder/wavegen"
cd "$clone"
echo "+ $test_command"
bash -euo pipefail -c "$test_command"
