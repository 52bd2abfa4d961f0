#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The package's version, maintainer and date follow the changelog at every
# configure, and a maintainer named on the command line holds for that
# configure only. Works on a copy of the source, configured without tests.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell_support.sh"
source_dir=$1
shift # the rest: options for the build, such as the compiler of this one

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-package-settings-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
tar -C "$source_dir" --exclude='./build*' --exclude=./.git -cf - . | tar -x -C "$work/source"
build="$work/build"
configure() { cmake -S "$work/source" -B "$build" -G Ninja -DWAVEGEN_BUILD_TESTS=OFF "$@" >/dev/null; }
# setting NAME: its value in the settings the package is made from.
setting() { sed -n "s/^set($1 \\[=\\[\\(.*\\)\\]=\\])\$/\\1/p" "$build/packaging/deb_settings.cmake"; }
expect_setting() { [ "$(setting "$1")" = "$2" ] || fail "$3: $1 is '$(setting "$1")', not '$2'"; }

unset SOURCE_DATE_EPOCH
signer=$(sed -n 's/^ -- \(.*>\)  .*$/\1/p' "$work/source/packaging/changelog" | head -n 1)
configure "$@" -DWAVEGEN_PACKAGE_MAINTAINER="A Packager <packager@example.org>"
expect_setting MAINTAINER "A Packager <packager@example.org>" "named on the command line"
configure "$@"
expect_setting MAINTAINER "$signer" "once no longer named"

# A new release: the build notices the changelog by itself.
changelog="$work/source/packaging/changelog"
{
    printf 'wavegen (9.8.7) unstable; urgency=medium\n\n  * A later release.\n\n'
    printf ' -- Another Maintainer <another@example.org>  Wed, 29 Feb 2028 23:30:05 -0130\n\n'
    cat "$changelog"
} >"$changelog.new"
mv "$changelog.new" "$changelog"
ninja -C "$build" build.ninja >/dev/null
expect_setting VERSION 9.8.7 "after a new changelog entry"
expect_setting MAINTAINER "Another Maintainer <another@example.org>" "after a new changelog entry"
expect_setting SOURCE_DATE_EPOCH "$(date -d 'Wed, 29 Feb 2028 23:30:05 -0130' +%s)" "after a new changelog entry"
echo "package settings: version, maintainer and date follow the changelog"
