#!/usr/bin/env bash
# Makes the Debian package of this build, reads its control fields and file
# list, runs lintian and hardening-check on it, then unpacks it and runs the
# unpacked program's usage path against the simulated driver.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/shell_support.sh"
make_deb=$1
deb_settings=$2
simulated_driver_dir=$3
version=$4
architecture=$5
sanitized=$6 # 1: the sanitizers' runtimes are dependencies too

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-package-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake -DSETTINGS="$deb_settings" -DOUTPUT_DIR="$work" -P "$make_deb" >/dev/null
package=$(find "$work" -maxdepth 1 -name '*.deb')
[ "$(echo "$package" | wc -l)" -eq 1 ] && [ -n "$package" ] || fail "packages made: '$package'"
[ "$(basename "$package")" = "wavegen_${version}_$architecture.deb" ] || fail "package named $(basename "$package")"

field() { dpkg-deb -f "$package" "$1"; }
[ "$(field Package)" = wavegen ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture: $(field Architecture), not $architecture"
# The C library is all the program needs from Debian; the driver is the vendor's.
depends=$(field Depends)
if [ "$sanitized" = 1 ]; then
    depends=$(echo "$depends" | sed -E 's/(^|, )lib(asan|ubsan)[0-9]+( \([^)]*\))?//g; s/^, //')
fi
[[ "$depends" =~ ^libc6\ \(\>=\ 2\.[0-9]+\)$ ]] || fail "Depends: $(field Depends)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"

contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
[ "$contents" = "./usr/bin/wavegen ./usr/share/doc/wavegen/changelog.gz ./usr/share/doc/wavegen/copyright ./usr/share/man/man1/wavegen.1.gz " ] ||
    fail "package holds: $contents"

# Every info and pedantic tag counts; lintian's own advice against running
# as root is no finding about the package.
findings=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$package" 2>&1 |
    grep -v '^running with root privileges is not recommended!$') || true
[ -z "$findings" ] || fail "lintian: $findings"

dpkg -x "$package" "$work/root"
doc="$work/root/usr/share/doc/wavegen"
grep -qx 'License: Expat' "$doc/copyright" || fail "copyright names no licence"
[ "$(zcat "$doc/changelog.gz" | head -n 1)" = "wavegen ($version) unstable; urgency=medium" ] ||
    fail "changelog starts: $(zcat "$doc/changelog.gz" | head -n 1)"
for compressed in "$doc/changelog.gz" "$work/root/usr/share/man/man1/wavegen.1.gz"; do
    # Bytes 4 to 8: the flags, where 8 says a name follows, and the time stamp.
    header=$(od -A n -t x1 -j 3 -N 5 "$compressed" | tr -d ' \n')
    [ "$header" = 0000000000 ] || fail "$compressed carries a name or a time stamp: $header"
done
"$tests_dir/hardening_test.sh" "$work/root/usr/bin/wavegen" >/dev/null

expect_run 1 "$usage_text" \
    env -i LD_LIBRARY_PATH="$simulated_driver_dir" "${target_emulator[@]}" "$work/root/usr/bin/wavegen"
echo "package: $(basename "$package") with fields, files, lintian and hardening as expected"
