# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# CMake takes a semicolon for the end of a list item, so a source or build
# folder whose path holds one cannot be built: say so at once, before
# project() fails on it at length.
foreach(folder IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    string(FIND "${folder}" ";" semicolon)
    if(NOT semicolon EQUAL -1)
        # The leading space keeps CMake from folding the line.
        message(FATAL_ERROR " wavegen cannot be built in a folder whose path holds a semicolon (;): ${folder}")
    endif()
endforeach()
