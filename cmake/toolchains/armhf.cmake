# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# 32-bit ARM boards with hardware floating point (ARMv7 and later).
set(wavegen_gnu_triplet arm-linux-gnueabihf)
set(wavegen_gnu_cpu arm)
include("${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake")
