#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# reuse_test.sh source_dir=SOURCE: every file of the checkout says its
# licence and copyright, as the REUSE tool reads them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
source_dir=''
take_inputs source_dir -- "$@"
command -v reuse >/dev/null || skip "reuse (Debian package reuse) is not installed"
# Without git, reuse would read the build folders too.
git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    skip "not a git checkout, so reuse cannot tell what belongs to it"
reuse --root "$source_dir" lint
