#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The armhf suite of the shared armhf build (make_arm_build in lib.sh), under qemu.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$(build_dir armhf)/.."
ctest --preset armhf
