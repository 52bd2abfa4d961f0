# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Where things are, for every part that needs to know. Set here, before
# the parts, and only read by them, so that no part depends on another's
# having run first.

# The manual pages, made in this folder of the build tree.
set(WAVEGEN_MANUAL_PAGES wavegen wavegen-sim)
set(WAVEGEN_MANUAL_PAGE_DIR "${CMAKE_BINARY_DIR}/docs")

# wavegen-sim's masquerade folder, below the prefix: it holds a wavegen
# that is wavegen-sim, so that a script that runs plain wavegen is tested
# by putting the folder first on PATH, as ccache's /usr/lib/ccache does
# for compilers. Never bin/, where it would take the place of wavegen.
set(WAVEGEN_SIM_MASQUERADE_DIR lib/wavegen-sim)

# The folders that either component installs into are made first, with
# the usual modes whatever the umask (see install_folders.cmake), and
# recorded for the uninstall, which the build folder holds a copy of.
set(install_folders_script "${CMAKE_CURRENT_LIST_DIR}/install_folders.cmake")
configure_file("${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake" "${CMAKE_BINARY_DIR}/uninstall.cmake" COPYONLY)
foreach(component IN ITEMS wavegen wavegen-sim)
    set(excluded "")
    set(folders "${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1")
    if(component STREQUAL "wavegen-sim")
        set(excluded EXCLUDE_FROM_ALL)
        list(APPEND folders "${WAVEGEN_SIM_MASQUERADE_DIR}")
    endif()
    install(CODE "set(WAVEGEN_INSTALL_FOLDERS [==[${folders}]==])
set(WAVEGEN_INSTALL_FOLDERS_RECORD [==[${CMAKE_BINARY_DIR}/install_folders_made.txt]==])
include([==[${install_folders_script}]==])"
        COMPONENT ${component} ${excluded})
endforeach()

# The build tree's programs find their libraries from their own folder, so
# that no path in the build's commands or run paths holds the build
# folder's name, which a linker splits at commas and a loader at colons.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
