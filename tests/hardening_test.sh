#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# hardening_test.sh FILE...: each file has Debian's hardening, as Debian's
# hardening-check sees it. Exempt: stack-clash protection (nothing here to
# probe, and hardening-check does not fail on it) and control-flow protection
# (Debian 12's start files lack it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell_support.sh"
command -v hardening-check >/dev/null || fail "hardening-check (Debian package devscripts) is not installed"
for file in "$@"; do
    report=$(hardening-check --nocfprotection "$file" 2>&1) || fail "not hardened: $report"
    echo "$report"
done
