#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# reproducible_package_test.sh source_dir=SOURCE: BUILDING.md's package
# command, run in trees of SOURCE's last commit in folders of different
# names, at different times and under umasks 022 and 077, with nocheck set
# (the suite changes no byte) and SOURCE_DATE_EPOCH unset, the rest of the
# environment as it is, makes the same packages byte for byte. What is
# not committed is not in them. reprotest varies the build of one tree;
# these are what it cannot make: the command as BUILDING.md gives it, a
# tree exported without .git, and a checkout that another user owns.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../tests/test_support.sh"
source_dir=''
take_inputs source_dir -- "$@"

git -C "$source_dir" rev-parse --verify --quiet HEAD >/dev/null || skip "not a git checkout: nothing to clone"
package_command=$("$source_dir/tools/doc-block" "package command")
[ -n "$package_command" ] || fail "BUILDING.md has no package command"

work=''
scratch_folder work reproducible

# package_in FOLDER UMASK: runs the command in FOLDER/wavegen; the packages
# land in FOLDER.
package_in() {
    (cd "$1/wavegen" && umask "$2" && env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS=nocheck \
        bash -euo pipefail -c "$package_command") >"$work/log" 2>&1 ||
        fail "the package command failed in $1: $(cat "$work/log")"
    local made=("$1"/*.deb)
    [ ${#made[@]} -eq 4 ] || fail "the package command made in $1: $(ls "$1")"
}
# A clone; an exported tree, with no .git; and, where this runs as root, a
# clone that another user owns, which git itself would refuse to read.
folders=("$work/a clone")
git clone --quiet "$source_dir" "$work/a clone/wavegen"
package_in "$work/a clone" 022
sleep 1 # every time stamp the clock could give differs from the first build's
folders+=("$work/an exported tree, elsewhere")
mkdir -p "$work/an exported tree, elsewhere/wavegen"
git -C "$source_dir" archive HEAD | tar -x -C "$work/an exported tree, elsewhere/wavegen"
package_in "$work/an exported tree, elsewhere" 077
if [ "$(id -u)" -eq 0 ]; then
    folders+=("$work/owned by nobody")
    git clone --quiet "$source_dir" "$work/owned by nobody/wavegen"
    chown -R nobody: "$work/owned by nobody"
    package_in "$work/owned by nobody" 022
else
    echo "not root: the build in a checkout that another user owns is left out"
fi

package_names=$(cd "${folders[0]}" && printf '%s\n' *.deb)
for folder in "${folders[@]}"; do
    [ "$(cd "$folder" && printf '%s\n' *.deb)" = "$package_names" ] || fail "$folder holds other packages than ${folders[0]}"
    for name in $package_names; do
        cmp -s "${folders[0]}/$name" "$folder/$name" && continue
        for different in "${folders[0]}/$name" "$folder/$name"; do
            echo "$different:"
            dpkg-deb -c "$different"
            dpkg-deb --ctrl-tarfile "$different" | tar -tv
        done
        fail "the packages $name differ"
    done
done
echo "reproducible from ${#folders[@]} trees:"
(cd "${folders[0]}" && sha256sum -- *.deb)
