# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Where things are, for every part that needs to know. Set here, before
# the parts, and only read by them, so that no part depends on another's
# having run first.

# The manual pages, made in this folder of the build tree.
set(WAVEGEN_MANUAL_PAGES wavegen wavegen-sim)
set(WAVEGEN_MANUAL_PAGE_DIR "${CMAKE_BINARY_DIR}/docs")
