# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# The documents' command blocks that CI runs, each read from its document
# with tools/doc-block, never copied; sourced, not run, on the machine or
# in a tree.

doc_block=$(dirname "${BASH_SOURCE[0]}")/../tools/doc-block

# doc_packages HEADING: the packages of the documents' install lines under
# the comment "# HEADING", or of every line when HEADING is empty.
doc_packages() {
    { "$doc_block" packages && "$doc_block" "more packages" && "$doc_block" "contributor packages"; } |
        awk -v heading="# $1" '
            /^#/ { wanted = (heading == "# " || $0 == heading); next }
            wanted && sub(/^sudo apt-get install --no-install-recommends /, "") { print }' | tr '\n' ' '
}

# as_root MARKER: a document's block as root runs it, without sudo.
as_root() {
    "$doc_block" "$1" | sed 's/^sudo //; s/&& sudo /\&\& /g; s/| sudo /| /g'
}

# shellcheck disable=SC2034 # for the scripts that source this
{
    test_command=$("$doc_block" "test command")
    debug_test_command=$("$doc_block" "debug test command")
    clang_test_command=$("$doc_block" "clang test command")
    driver_folder_test_command=$("$doc_block" "driver folder test command")
    package_command=$("$doc_block" "package command")
    source_package_command=$("$doc_block" "source package command")
    contributor_checks_command=$("$doc_block" "contributor checks command")
}
# A build after the test command has nothing to do, as a line of shell.
# shellcheck disable=SC2016,SC2034 # for the shell that runs the line to expand
nothing_to_rebuild='[ "$(cmake --build --preset default)" = "ninja: no work to do." ] || { echo "a build after the test command did work" >&2; false; }'
