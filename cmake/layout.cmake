# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Where things are, for every part that needs to know. Set here, before
# the parts, and only read by them, so that no part depends on another's
# having run first.

# Installed: the simulated driver, with its launcher and manual page only
# on request (the wavegen-sim component), in a folder that no loader
# searches by itself: under the multiarch library folder wherever the build
# knows it, as Debian has it, whatever the prefix. The launcher goes beside
# wavegen.
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(WAVEGEN_SIMULATED_DRIVER_INSTALL_DIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}/wavegen/simulated_driver")
else()
    set(WAVEGEN_SIMULATED_DRIVER_INSTALL_DIR "${CMAKE_INSTALL_LIBDIR}/wavegen/simulated_driver")
endif()

# In the build tree: the launcher at the top, and, from its folder, the
# program and the simulated driver's folder, known once the targets are
# generated.
set(WAVEGEN_SIM_LAUNCHER "${CMAKE_BINARY_DIR}/wavegen-sim")
wavegen_genex_literal(build_dir_in_genex "${CMAKE_BINARY_DIR}")
set(WAVEGEN_SIM_LAUNCHER_PROGRAM "$<PATH:RELATIVE_PATH,$<TARGET_FILE:wavegen>,${build_dir_in_genex}>")
set(WAVEGEN_SIM_LAUNCHER_DRIVER_DIR "$<PATH:RELATIVE_PATH,$<TARGET_FILE_DIR:simulated_driver>,${build_dir_in_genex}>")

# The manual pages, made in this folder of the build tree.
set(WAVEGEN_MANUAL_PAGES wavegen wavegen-sim)
set(WAVEGEN_MANUAL_PAGE_DIR "${CMAKE_BINARY_DIR}/docs")
