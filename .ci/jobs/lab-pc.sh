#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# On the lab PC, as root and as a user with sudo: the documents' test
# command, that of a build against the vendor's folder and, as root, at the
# Debug build type; the package command, as the user, and as root the
# rebuild of the release's source package; the as-installed test; and,
# as each, the README's section on testing one's own scripts, in order.
# None may reach the vendor's driver there (lab-pc/commands.sh).
set -Eeuo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
# The package command runs as the user, and as root in the rebuild, whose
# last line it is: one package build each, for the time that CI may take.
# The README's testing of one's scripts, walked in its order, between its
# install and its uninstall, with the time that the example's test takes.
readme_testing="install commands + simulation install command + example script + script test commands + uninstall command"
on_lab_pc root "rebuild commands" "as-installed test" "test command" "debug test command" \
    "driver folder test command" "$readme_testing"
on_lab_pc user "test command" "driver folder test command" "package command" "as-installed test" \
    "$readme_testing"
