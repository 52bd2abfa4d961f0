# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Run by the install, before the files of a component: each folder of
# WAVEGEN_INSTALL_FOLDERS, below the prefix (and DESTDIR), that is missing
# is made with the usual modes. CMake makes the folders that it installs
# into as the umask has them, so that under umask 077 no other user could
# read the manual pages. A folder that is there keeps the modes it has, as
# /usr/local's own do. Each folder made is added to the file that
# WAVEGEN_INSTALL_FOLDERS_RECORD names, for the uninstall to remove.
foreach(folder IN LISTS WAVEGEN_INSTALL_FOLDERS)
    set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${folder}")
    if(IS_ABSOLUTE "${target}")
        set(path "")
    else()
        set(path ".")
    endif()
    string(REPLACE "/" ";" parts "${target}")
    foreach(part IN LISTS parts)
        if(part STREQUAL "")
            continue()
        endif()
        string(APPEND path "/${part}")
        if(NOT IS_DIRECTORY "${path}")
            file(MAKE_DIRECTORY "${path}")
            file(APPEND "${WAVEGEN_INSTALL_FOLDERS_RECORD}" "${path}\n")
            file(CHMOD "${path}" DIRECTORY_PERMISSIONS
                OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
    endforeach()
endforeach()
