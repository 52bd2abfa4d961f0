# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# What must be settled before project(): the folders that the build can
# take, and the release's version.

# A folder whose path holds a character that the build cannot take is
# refused here, at once, in one line that names it (the leading space
# keeps CMake from folding the line):
# - a semicolon, which CMake takes for the end of a list item, so that
#   project() itself would fail at length;
# - with the tests, a colon or a dollar sign in the build folder's path:
#   the tests name the build's folders in LD_LIBRARY_PATH, which the loader
#   splits at colons and in which it expands dollar signs.
function(wavegen_refuse_folder folder character name why)
    string(FIND "${folder}" "${character}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR " wavegen ${why} in a folder whose path holds a ${name} (${character}): ${folder}")
    endif()
endfunction()

foreach(folder IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    wavegen_refuse_folder("${folder}" ";" semicolon "cannot be built")
endforeach()
if(NOT DEFINED WAVEGEN_BUILD_TESTS OR WAVEGEN_BUILD_TESTS)
    set(tests_refused "cannot run its tests (WAVEGEN_BUILD_TESTS=OFF builds without them)")
    wavegen_refuse_folder("${CMAKE_BINARY_DIR}" ":" colon "${tests_refused}")
    wavegen_refuse_folder("${CMAKE_BINARY_DIR}" "$" "dollar sign" "${tests_refused}")
endif()

# WAVEGEN_RELEASE_VERSION: the version of the top entry of debian/changelog,
# which dpkg reads too. A new entry reconfigures the build.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" release_heading LIMIT_COUNT 1)
if(NOT release_heading MATCHES "^wavegen \\(([0-9.]+)\\) ")
    message(FATAL_ERROR "debian/changelog does not start with a wavegen entry: ${release_heading}")
endif()
set(WAVEGEN_RELEASE_VERSION "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog")
