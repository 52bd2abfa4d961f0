# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Debian's arm64, 64-bit ARM.
set(wavegen_gnu_triplet aarch64-linux-gnu)
set(wavegen_gnu_cpu aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake")
