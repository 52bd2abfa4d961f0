# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Makes the Debian packages from a finished build:
#   cmake -DSETTINGS=<build>/packaging/deb_settings.cmake -DOUTPUT_DIR=<folder> -P make_deb.cmake
# The build's "deb" target runs it. Each package is one install component,
# assembled by dpkg-deb, Debian's own tool: it writes the archive's members
# with fixed owners and modes and takes their times from SOURCE_DATE_EPOCH.
# Everything else that could differ between two builds of one release is
# fixed here: the files' modes and times in the tree, and their order.
cmake_minimum_required(VERSION 3.25)
include("${SETTINGS}")

# prepare_elf_file(FILE): what a package's program or library must not
# carry. No run path: Debian forbids it, and the vendor's driver is found
# by the loader's own search; a build for a driver folder keeps its run
# path in the build tree and in a plain install only. No record of the
# compiler's options, which names the build's folders.
function(prepare_elf_file file)
    file(RPATH_REMOVE FILE "${file}")
    execute_process(COMMAND "${OBJCOPY}" --remove-section=.GCC.command.line "${file}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# shared_library_depends(OUT FILE...): what dpkg-shlibdeps finds that the
# files need. The C library's version is the newest GLIBC_ symbol version
# that they ask for, as Debian's own libc6 symbols file maps it: the cross
# toolchains' C libraries ship no symbols file, and dpkg-shlibdeps would
# fall back to their own version, which asks for more than is needed.
function(shared_library_depends out)
    execute_process(
        COMMAND ${SHLIBDEPS_COMMAND} ${ARGN}
        WORKING_DIRECTORY "${SHLIBDEPS_DIR}"
        OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE shlibdeps_errors
        RESULT_VARIABLE shlibdeps_failed)
    if(shlibdeps_failed)
        message(FATAL_ERROR "dpkg-shlibdeps failed: ${shlibdeps_errors}")
    endif()
    string(REGEX REPLACE "^shlibs:Depends=" "" depends "${depends}")
    # The C library of Debian's cross toolchain names its architecture,
    # which on the target goes without saying.
    string(REGEX REPLACE ":${ARCHITECTURE}( |,|$)" "\\1" depends "${depends}")

    set(glibc_needed 0)
    foreach(file IN LISTS ARGN)
        execute_process(COMMAND "${READELF}" --version-info --wide "${file}"
            OUTPUT_VARIABLE version_info COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL "Name: GLIBC_[0-9.]+" glibc_versions "${version_info}")
        foreach(version IN LISTS glibc_versions)
            string(REPLACE "Name: GLIBC_" "" version "${version}")
            if(version VERSION_GREATER glibc_needed)
                set(glibc_needed "${version}")
            endif()
        endforeach()
    endforeach()
    if(NOT depends MATCHES "(^|, )libc6 \\(>= [0-9.]+\\)(,|$)" OR glibc_needed STREQUAL 0)
        message(FATAL_ERROR "no C library version to depend on: Depends: ${depends}")
    endif()
    string(REGEX REPLACE "(^|, )libc6 \\(>= [0-9.]+\\)" "\\1libc6 (>= ${glibc_needed})" depends "${depends}")
    set(${out} "${depends}" PARENT_SCOPE)
endfunction()

# make_package(NAME): OUTPUT_DIR/NAME_VERSION_ARCHITECTURE.deb from the
# component and fields that the settings give for NAME.
function(make_package name)
    set(tree "${OUTPUT_DIR}/${name}-deb-tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${tree}"
            "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --strip --component "${${name}_COMPONENT}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)

    file(GLOB_RECURSE files RELATIVE "${tree}" LIST_DIRECTORIES false "${tree}/*")
    file(GLOB_RECURSE entries RELATIVE "${tree}" LIST_DIRECTORIES true "${tree}/*")
    list(SORT files)
    set(elf_files "")
    foreach(file IN LISTS files)
        file(READ "${tree}/${file}" magic LIMIT 4 HEX)
        if(magic STREQUAL "7f454c46")
            prepare_elf_file("${tree}/${file}")
            list(APPEND elf_files "${tree}/${file}")
        endif()
    endforeach()
    shared_library_depends(depends ${elf_files})
    if(${name}_DEPENDS)
        set(depends "${${name}_DEPENDS}, ${depends}")
    endif()

    # md5sums and Installed-Size, from the files alone: a kibibyte or part
    # of one for each file, one for each folder, as dpkg counts them.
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

    set(source_field "")
    if(NOT name STREQUAL "wavegen")
        set(source_field "Source: wavegen\n")
    endif()
    file(MAKE_DIRECTORY "${tree}/DEBIAN")
    file(WRITE "${tree}/DEBIAN/md5sums" "${md5sums}")
    file(WRITE "${tree}/DEBIAN/control" "\
Package: ${name}
${source_field}Version: ${VERSION}
Architecture: ${ARCHITECTURE}
Maintainer: ${MAINTAINER}
Installed-Size: ${installed_kib}
Depends: ${depends}
Section: electronics
Priority: optional
Description: ${${name}_DESCRIPTION}
")
    # Modes as Debian wants them, whatever the umask: folders and programs
    # 0755, every other file 0644. Times: the release's.
    execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND touch -h -d "@${SOURCE_DATE_EPOCH}" ${entries} DEBIAN DEBIAN/md5sums DEBIAN/control .
        WORKING_DIRECTORY "${tree}" COMMAND_ERROR_IS_FATAL ANY)

    set(package "${OUTPUT_DIR}/${name}_${VERSION}_${ARCHITECTURE}.deb")
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH}"
            dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "${tree}" "${package}"
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
    message(STATUS "package: ${package}")
endfunction()

foreach(name IN LISTS PACKAGES)
    make_package("${name}")
endforeach()
