# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# WAVEGEN_RELEASE_VERSION: the version of the top entry of debian/changelog,
# which dpkg reads too. A new entry reconfigures the build.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog" release_heading LIMIT_COUNT 1)
if(NOT release_heading MATCHES "^wavegen \\(([0-9.]+)\\) ")
    message(FATAL_ERROR "debian/changelog does not start with a wavegen entry: ${release_heading}")
endif()
set(WAVEGEN_RELEASE_VERSION "${CMAKE_MATCH_1}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/../debian/changelog")
