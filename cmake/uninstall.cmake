# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# Copied into the build folder, and run from there with cmake -P, as root
# when the install was (sudo cmake -P BUILD/uninstall.cmake): removes every
# file that an install from this build folder listed in its manifests,
# then each folder that an install made, where it is empty. Root reads the
# manifests, which an install under sudo writes for root alone.
set(build_folder "${CMAKE_CURRENT_LIST_DIR}")
foreach(manifest IN ITEMS install_manifest.txt install_manifest_wavegen-sim.txt)
    if(NOT EXISTS "${build_folder}/${manifest}")
        continue()
    endif()
    file(STRINGS "${build_folder}/${manifest}" installed_files)
    foreach(installed IN LISTS installed_files)
        if(EXISTS "${installed}" OR IS_SYMLINK "${installed}")
            file(REMOVE "${installed}")
            message(STATUS "Removed: ${installed}")
        endif()
    endforeach()
endforeach()

# The folders that the installs made (install_folders.cmake), the deepest
# first; rmdir leaves one that holds anything.
set(made_record "${build_folder}/install_folders_made.txt")
if(EXISTS "${made_record}")
    file(STRINGS "${made_record}" made_folders)
    list(REMOVE_DUPLICATES made_folders)
    list(SORT made_folders ORDER DESCENDING)
    foreach(folder IN LISTS made_folders)
        execute_process(COMMAND rmdir "${folder}" RESULT_VARIABLE kept ERROR_QUIET)
        if(kept EQUAL 0)
            message(STATUS "Removed: ${folder}/")
        endif()
    endforeach()
    file(REMOVE "${made_record}")
endif()
