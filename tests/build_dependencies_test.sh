#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# build_dependencies_test.sh source_dir=SOURCE: the README's install line
# for building, testing and packaging names every package that
# debian/control's Build-Depends names, so that a reader who follows the
# README has all that the package build needs (debhelper for
# debhelper-compat); the control file is what Debian's tools read.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
source_dir=''
take_inputs source_dir -- "$@"

# Every package of the field, without its versions and build profiles.
needed=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$source_dir/debian/control" | sed '$!b; /^[A-Z]/d' |
    sed 's/^Build-Depends://' | tr ',' '\n' | sed 's/[(<].*//; s/[[:space:]]//g; /^$/d; s/^debhelper-compat$/debhelper/')
[ -n "$needed" ] || fail "no Build-Depends read from debian/control"
installed=" $("$source_dir/tools/doc-block" packages |
    sed -n 's/^sudo apt-get install --no-install-recommends //p' | tr '\n' ' ') "
missing=()
for package in $needed; do
    [[ "$installed" == *" $package "* ]] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] || fail "the README's install line lacks what debian/control builds with: ${missing[*]}"
echo "the README's install line holds every build dependency: ${needed//$'\n'/ }"
