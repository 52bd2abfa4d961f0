# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Makes the Debian package from a finished build:
#   cmake -DSETTINGS=<build>/packaging/deb_settings.cmake -DOUTPUT_DIR=<folder> -P make_deb.cmake
# The build's "deb" target runs it. The package is assembled by dpkg-deb,
# Debian's own tool: it writes the archive's members with fixed owners and
# modes and takes their times from SOURCE_DATE_EPOCH. Everything else that
# could differ between two builds of one commit is fixed here: the files'
# modes and times in the tree, and their order.
cmake_minimum_required(VERSION 3.25)
include("${SETTINGS}")

set(tree "${OUTPUT_DIR}/wavegen-deb-tree")
file(REMOVE_RECURSE "${tree}")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${tree}"
        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --strip
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

# A package carries no run path: Debian forbids it, and the vendor's
# driver is found by the loader's own search. A build for a driver folder
# keeps its run path in the build tree and in a plain install only.
file(RPATH_REMOVE FILE "${tree}/usr/bin/wavegen")
# Nor the compiler's record of its options, which names the build's folders.
execute_process(COMMAND "${OBJCOPY}" --remove-section=.GCC.command.line "${tree}/usr/bin/wavegen"
    COMMAND_ERROR_IS_FATAL ANY)

# Depends: what dpkg-shlibdeps finds that the program needs.
execute_process(
    COMMAND ${SHLIBDEPS_COMMAND} "${tree}/usr/bin/wavegen"
    WORKING_DIRECTORY "${SHLIBDEPS_DIR}"
    OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE shlibdeps_errors
    RESULT_VARIABLE shlibdeps_failed)
if(shlibdeps_failed)
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${shlibdeps_errors}")
endif()
string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
# The C library of Debian's cross toolchain names its architecture, which
# on the target goes without saying.
string(REGEX REPLACE ":${ARCHITECTURE}( |,|$)" "\\1" depends "${depends}")

# The C library's version is the newest GLIBC_ symbol version that the
# program asks for, as Debian's own libc6 symbols file maps it. The cross
# toolchain's C library ships no symbols file, and dpkg-shlibdeps would
# fall back to its own version, which asks for more than the program needs.
execute_process(COMMAND "${READELF}" --version-info --wide "${tree}/usr/bin/wavegen"
    OUTPUT_VARIABLE version_info COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" glibc_versions "${version_info}")
set(glibc_needed 0)
foreach(version IN LISTS glibc_versions)
    string(REPLACE "Name: GLIBC_" "" version "${version}")
    if(version VERSION_GREATER glibc_needed)
        set(glibc_needed "${version}")
    endif()
endforeach()
if(NOT depends MATCHES "(^|, )libc6 \\(>= [0-9.]+\\)(,|$)" OR glibc_needed STREQUAL 0)
    message(FATAL_ERROR "no C library version to depend on: Depends: ${depends}; ${glibc_versions}")
endif()
string(REGEX REPLACE "(^|, )libc6 \\(>= [0-9.]+\\)" "\\1libc6 (>= ${glibc_needed})" depends "${depends}")

# md5sums and Installed-Size, from the files alone: a kibibyte or part of
# one for each file, one for each folder, as dpkg counts them.
file(GLOB_RECURSE files RELATIVE "${tree}" LIST_DIRECTORIES false "${tree}/*")
file(GLOB_RECURSE entries RELATIVE "${tree}" LIST_DIRECTORIES true "${tree}/*")
list(SORT files)
list(LENGTH entries installed_kib)
list(LENGTH files file_count)
math(EXPR installed_kib "${installed_kib} - ${file_count}")
set(md5sums "")
foreach(file IN LISTS files)
    file(MD5 "${tree}/${file}" sum)
    string(APPEND md5sums "${sum}  ${file}\n")
    file(SIZE "${tree}/${file}" size)
    math(EXPR installed_kib "${installed_kib} + (${size} + 1023) / 1024")
endforeach()

file(MAKE_DIRECTORY "${tree}/DEBIAN")
file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
file(WRITE "${tree}/DEBIAN/control" "\
Package: wavegen
Version: ${VERSION}
Architecture: ${ARCHITECTURE}
Maintainer: ${MAINTAINER}
Installed-Size: ${installed_kib}
Depends: ${depends}
Section: electronics
Priority: optional
Description: ${DESCRIPTION}
")
# Modes as Debian wants them, whatever the umask: folders and programs
# 0755, every other file 0644. Times: the last commit's.
execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND touch -h -d "@${SOURCE_DATE_EPOCH}" ${entries} DEBIAN DEBIAN/md5sums DEBIAN/control .
    WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)

set(package "${OUTPUT_DIR}/wavegen_${VERSION}_${ARCHITECTURE}.deb")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH}"
        dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "${tree}" "${package}"
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${tree}")
message(STATUS "package: ${package}")
