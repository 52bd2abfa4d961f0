#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# Makes the Debian package of this build, reads its control fields and file
# list, runs lintian and hardening-check on it, then unpacks it and runs the
# unpacked program's usage path against the simulated driver.
set -euo pipefail
tests_dir=$(dirname "${BASH_SOURCE[0]}")
source "$tests_dir/shell_support.sh"
# Named inputs, each NAME=VALUE:
#   make_deb              packaging/make_deb.cmake
#   deb_settings          the build's deb_settings.cmake
#   simulated_driver_dir  the folder of the simulated driver, to run the program
#   version architecture  what the package must say of itself
#   release_date          the changelog's top entry's date, which every file carries
#   readelf               binutils' readelf
#   sanitized             1: the sanitizers' runtimes are dependencies too
#   fortify_exemption     why this build cannot fortify libc calls; empty when it can
take_inputs make_deb deb_settings simulated_driver_dir version architecture release_date readelf sanitized \
    fortify_exemption -- "$@"
[ ${#more_arguments[@]} -eq 0 ] || fail "unknown inputs: ${more_arguments[*]}"
command -v lintian >/dev/null || skip "lintian (Debian package lintian) is not installed"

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
[[ "$depends" =~ ^libc6\ \(\>=\ ([0-9.]+)\)$ ]] || fail "Depends: $(field Depends)"
libc_version=${BASH_REMATCH[1]}
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Section)" ] || fail "no Section"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 3 ] || fail "no long description: $description"

contents=$(dpkg-deb -c "$package" | awk '$1 !~ /^d/ { print $NF }' | sort | tr '\n' ' ')
[ "$contents" = "./usr/bin/wavegen ./usr/share/doc/wavegen/changelog.gz ./usr/share/doc/wavegen/copyright ./usr/share/man/man1/wavegen.1.gz " ] ||
    fail "package holds: $contents"

expect_lintian_clean "$package" "$fortify_exemption"

# Every entry, the control member's too, is dated as the release.
release_time=$(date -u -d "$release_date" '+%Y-%m-%d %H:%M')
dated=$( (dpkg-deb -c "$package"; dpkg-deb --ctrl-tarfile "$package" | tar -tv) | awk '{ print $4, $5 }' | sort -u)
[ "$dated" = "$release_time" ] || fail "entries dated '$dated', not the release's $release_time"

dpkg -x "$package" "$work/root"
program="$work/root/usr/bin/wavegen"
# The C library as new as the newest GLIBC_ version that the program asks for.
newest_glibc=$("$readelf" --version-info --wide "$program" | sed -n 's/.*Name: GLIBC_\([0-9.]*\).*/\1/p' |
    sort -V | tail -n 1)
[ "$libc_version" = "$newest_glibc" ] || fail "Depends: $(field Depends), but the newest GLIBC_ needed is $newest_glibc"
runpath=$(run_path "$readelf" "$program")
[ -z "$runpath" ] || fail "the packaged program carries the run path $runpath"
doc="$work/root/usr/share/doc/wavegen"
grep -qx 'License: Expat' "$doc/copyright" || fail "copyright names no licence"
[ "$(zcat "$doc/changelog.gz" | head -n 1)" = "wavegen ($version) unstable; urgency=medium" ] ||
    fail "changelog starts: $(zcat "$doc/changelog.gz" | head -n 1)"
for compressed in "$doc/changelog.gz" "$work/root/usr/share/man/man1/wavegen.1.gz"; do
    # Bytes 4 to 8: the flags, where 8 says a name follows, and the time stamp.
    header=$(od -A n -t x1 -j 3 -N 5 "$compressed" | tr -d ' \n')
    [ "$header" = 0000000000 ] || fail "$compressed carries a name or a time stamp: $header"
done
"$tests_dir/hardening_test.sh" "readelf=$readelf" "fortify_exemption=$fortify_exemption" "$program" >/dev/null

expect_run 1 "$usage_text" \
    env -i LD_LIBRARY_PATH="$simulated_driver_dir" "${target_emulator[@]}" "$program"
echo "package: $(basename "$package") with fields, files, lintian and hardening as expected"
