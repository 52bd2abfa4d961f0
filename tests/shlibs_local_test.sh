#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# shlibs_local_test.sh source_dir=SOURCE: debian/shlibs.local, which keeps
# the vendor's driver out of the packages' dependencies, names the driver
# that the build names (its library and soname version), and nothing else:
# a stale entry would make dpkg-shlibdeps look for a package that holds it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
source_dir=''
take_inputs source_dir -- "$@"

expected="${driver_soname%%.so.*} ${driver_soname##*.so.}"
entries=$(grep -v -e '^#' -e '^[[:space:]]*$' "$source_dir/debian/shlibs.local")
[ "$entries" = "$expected" ] || fail "debian/shlibs.local holds '$entries', not '$expected' for $driver_soname"
echo "debian/shlibs.local: $entries"
