# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# What CI's lab PC is made with and checked by; sourced, not run.
# shellcheck disable=SC2034 # for the scripts that source this

# The vendor's folder, as the README's command names it to the loader, and
# the file to which the stand-in for the vendor's driver appends every
# load and call.
LAB_PC_DRIVER_DIR=$("$(dirname "${BASH_SOURCE[0]}")/../../tools/doc-block" "driver folder command" |
    sed -n 's/^echo \([^ ]*\) .*/\1/p')
LAB_PC_RECORD=/var/lib/lab-pc/vendor-driver.record
# The login shells' settings, which export LD_LIBRARY_PATH naming that folder.
LAB_PC_PROFILE=/etc/profile.d/picoscope.sh
# The release's source package, for the rebuild commands.
LAB_PC_SOURCE=/srv/lab-pc/source
