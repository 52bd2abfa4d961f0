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
