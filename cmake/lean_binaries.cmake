# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# wavegen_lean_binary(TARGET): what the programs, their objects and every
# simulated driver are built as, so that starting or loading them costs
# what a C program's does: no exceptions and no RTTI, so no C++ runtime;
# and only the libraries that they use. The compiler's .comment, which
# names the compiler and its version, costs nothing at run time but is left
# out too, as Debian strips it: it would otherwise stay in the -dbgsym
# packages.
function(wavegen_lean_binary target)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
        return()
    endif()
    target_link_options(${target} PRIVATE LINKER:--as-needed)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment "$<TARGET_FILE:${target}>"
        VERBATIM)
endfunction()
