#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# arm-suite.sh ARCHITECTURE: the suite of the shared ARM build, under qemu.
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
cd "$(build_dir "$1")/.."
ctest --preset "$1"
