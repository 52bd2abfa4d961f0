# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Cross-building with Debian's cross compilers, running the target's
# programs under qemu user emulation. Included by the files named after
# each Debian architecture, which set:
#   wavegen_gnu_triplet  its GNU triplet and cross-tool prefix
#   wavegen_gnu_cpu      the processor, as CMake and qemu name it
# The emulator is started by name for every foreign program: no
# binfmt_misc handler is needed, and none is registered.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR "${wavegen_gnu_cpu}")
set(CMAKE_C_COMPILER "${wavegen_gnu_triplet}-gcc")
set(CMAKE_CXX_COMPILER "${wavegen_gnu_triplet}-g++")

# Where Debian's cross packages put the target's C library and loader.
set(WAVEGEN_TARGET_ROOT "/usr/${wavegen_gnu_triplet}")
set(CMAKE_FIND_ROOT_PATH "${WAVEGEN_TARGET_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# -L: the target's own loader and C library, for the program and every
# program it starts through the emulator.
find_program(WAVEGEN_QEMU "qemu-${wavegen_gnu_cpu}" REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${WAVEGEN_QEMU};-L;${WAVEGEN_TARGET_ROOT}")

