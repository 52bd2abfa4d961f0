#!/usr/bin/env bash
# The README's package command, run in two fresh clones of this commit in
# folders of different names, at different times and under umasks 022 and
# 077, with nothing set in the environment, makes the same package byte for
# byte. What is not committed is not cloned, so this tests the last commit.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/shell_support.sh"
source_dir=$1

if ! git -C "$source_dir" rev-parse --verify --quiet HEAD >/dev/null; then
    echo "not a git checkout: nothing to clone"
    exit 77
fi
package_command=$("$source_dir/tools/readme-block" "package command")
[ -n "$package_command" ] || fail "README.md has no package command"

work=$(mktemp -d "${TMPDIR:-/tmp}/wavegen-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT

# package_in FOLDER UMASK: clones, runs the command, prints the package's path.
package_in() {
    git clone --quiet "$source_dir" "$1"
    (cd "$1" && umask "$2" && env -u SOURCE_DATE_EPOCH bash -euo pipefail -c "$package_command") >"$work/log" 2>&1 ||
        fail "the package command failed in $1: $(cat "$work/log")"
    sed -n 's/^-- package: //p' "$work/log"
}
first=$(package_in "$work/first" 022)
sleep 1 # every time stamp the clock could give differs from the first build's
second=$(package_in "$work/the second build, elsewhere" 077)
[ -n "$first" ] && [ -n "$second" ] || fail "no package: '$first', '$second'"

if ! cmp "$first" "$second"; then
    for package in "$first" "$second"; do
        echo "$package:"
        dpkg-deb -c "$package"
        dpkg-deb --ctrl-tarfile "$package" | tar -tv
    done
    fail "the two packages differ"
fi
echo "reproducible: $(basename "$first"), $(sha256sum <"$first" | cut -d' ' -f1)"
