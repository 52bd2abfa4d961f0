# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Debian's armhf, 32-bit ARM with hardware floating point.
set(wavegen_gnu_triplet arm-linux-gnueabihf)
set(wavegen_gnu_cpu arm)
include("${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake")
