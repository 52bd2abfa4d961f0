# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# 64-bit ARM boards (Raspberry Pi 3 and later with a 64-bit system).
set(wavegen_gnu_triplet aarch64-linux-gnu)
set(wavegen_gnu_cpu aarch64)
include("${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake")
