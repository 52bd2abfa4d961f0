# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# The warnings that guard the program and the simulated driver.
add_library(wavegen_warnings INTERFACE)
target_compile_options(wavegen_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
# CMake's own COMPILE_WARNING_AS_ERROR makes them errors: the strict preset sets it.
