# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What CI's checks of the release's packages share, besides the shell
# tests' support, which it brings in; sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/test_support.sh"

# The folder, below the source's, in which debian/rules builds.
# shellcheck disable=SC2034 # for the scripts that source this
package_build_folder=$(sed -n 's/^build_folder = //p' "$(dirname "${BASH_SOURCE[0]}")/../debian/rules")

# expect_lintian_clean FILE...: lintian finds nothing in the packages or
# source packages given, its info and pedantic tags included. Its own
# advice against running as root is no finding about them. The source
# follows the policy of Debian 12, the oldest release that it is built for:
# a lintian that knows a newer policy calls that out of date, and no one
# Standards-Version satisfies the lintian of both releases.
expect_lintian_clean() {
    local allowed=() newest_policy followed findings
    newest_policy=$(grep -o '"version" : "[0-9.]*"' /usr/share/lintian/data/debian-policy/releases.json |
        grep -o '[0-9][0-9.]*' | sort -V | tail -n 1)
    # The policy that debian/control's Standards-Version names, as lintian numbers it.
    followed=$(sed -n 's/^Standards-Version: *//p' "$(dirname "${BASH_SOURCE[0]}")/../debian/control").0
    if [ "$(printf '%s\n' "$newest_policy" "$followed" | sort -V | tail -n 1)" != "$followed" ]; then
        echo "lintian's out-of-date-standards-version exempt: it knows policy $newest_policy, the source follows Debian 12's"
        allowed=(--suppress-tags out-of-date-standards-version)
    fi
    findings=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${allowed[@]}" "$@" 2>&1 |
        grep -v '^running with root privileges is not recommended!$') || true
    [ -z "$findings" ] || fail "lintian: $findings"
}
