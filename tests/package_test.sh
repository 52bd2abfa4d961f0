#!/usr/bin/env bash
# Builds the Debian package, reads its control fields and file list, then
# unpacks it and runs the unpacked program's usage path against the
# simulated driver.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell_support.sh"
build_dir=$1
simulated_driver_dir=$2
version=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" >/dev/null
package=$(find "$work" -maxdepth 1 -name '*.deb')
[ "$(echo "$package" | wc -l)" -eq 1 ] && [ -n "$package" ] || fail "packages made: '$package'"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = wavegen ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"

contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
[ "$contents" = "./usr/bin/wavegen ./usr/share/man/man1/wavegen.1 " ] || fail "package holds: $contents"

dpkg -x "$package" "$work/root"
expect_run 1 "$usage_text" \
    env -i LD_LIBRARY_PATH="$simulated_driver_dir" "${target_emulator[@]}" "$work/root/usr/bin/wavegen"
echo "package: $(basename "$package") with fields, files and a working program as expected"
