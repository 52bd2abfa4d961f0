# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# How the program, the simulated driver and the tests' drivers are
# compiled and linked: warnings, Debian's hardening, lean binaries, and
# paths that do not reach what the build makes.

# The warnings that guard the program and the simulated driver.
add_library(wavegen_warnings INTERFACE)
target_compile_options(wavegen_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast)
# CMake's own COMPILE_WARNING_AS_ERROR makes them errors: the strict preset sets it.

# The caller's flags, for this build type: a packager's, such as those of
# dpkg-buildflags, or a user's.
string(TOUPPER "CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE}" build_type_flags)
set(caller_compile_flags "${CMAKE_CXX_FLAGS} ${${build_type_flags}}")
set(caller_link_flags "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
# Optimised unless the last -O says otherwise; fortified libc calls need it.
string(REGEX MATCHALL "(^| )-O[^ ]*" optimisations "${caller_compile_flags}")
list(POP_BACK optimisations last_optimisation)
if(NOT last_optimisation OR last_optimisation MATCHES "^ ?-O0$")
    set(WAVEGEN_OPTIMISED OFF)
else()
    set(WAVEGEN_OPTIMISED ON)
endif()

# Debian's hardening, as the newest release's dpkg-buildflags gives it with
# hardening=+all: the flags wanted below, read-only relocations bound at
# start-up, and a position-independent program. Each is added only where
# the caller's flags say nothing of it, so a packager's choice stands, and
# a flag that this compiler does not take for this target is left out.
add_library(wavegen_hardening INTERFACE)
if(WAVEGEN_HARDENING)
    include(CheckPIESupported)
    include(CheckCXXCompilerFlag)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    # want(FLAG SPOKEN_OF): FLAG, unless the caller's flags match SPOKEN_OF.
    set(wanted_flags "")
    set(caller_patterns "")
    macro(want flag spoken_of)
        list(APPEND wanted_flags "${flag}")
        list(APPEND caller_patterns "${spoken_of}")
    endmacro()
    want(-fstack-protector-strong "-f(no-)?stack-protector")
    want(-fstack-clash-protection "-f(no-)?stack-clash-protection")
    want(-Wformat "-W(no-)?format( |=|$)")
    want(-Werror=format-security "format-security")
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
        want(-fcf-protection "-f(no-)?cf-protection")
    elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
        want(-mbranch-protection=standard "-mbranch-protection")
    endif()
    if(WAVEGEN_OPTIMISED)
        want(-D_FORTIFY_SOURCE=2 "_FORTIFY_SOURCE")
    endif()
    set(hardening_flags "")
    foreach(flag spoken_of IN ZIP_LISTS wanted_flags caller_patterns)
        if(caller_compile_flags MATCHES "${spoken_of}")
            continue()
        endif()
        # Code-generation flags vary by compiler and target; the rest are
        # known to every compiler that builds this.
        string(MAKE_C_IDENTIFIER "WAVEGEN_COMPILER_TAKES${flag}" taken)
        if(flag MATCHES "^-[fm]")
            check_cxx_compiler_flag("${flag}" ${taken})
        else()
            set(${taken} ON)
        endif()
        if(${taken})
            list(APPEND hardening_flags "${flag}")
        endif()
    endforeach()
    target_compile_options(wavegen_hardening INTERFACE ${hardening_flags})
    if(NOT caller_link_flags MATCHES "-z[ ,]*(no)?relro")
        target_link_options(wavegen_hardening INTERFACE LINKER:-z,relro)
    endif()
    if(NOT caller_link_flags MATCHES "-z[ ,]*(now|lazy)")
        target_link_options(wavegen_hardening INTERFACE LINKER:-z,now)
    endif()

    # The compiler records its options in what it makes (.GCC.command.line),
    # so the tests can prove flags that no look at the code can show.
    # Clang's record holds the whole command line, the build's folders
    # among them (GCC 12's leaves them out), and the linker derives the
    # build ID from it, so the package's build records nothing.
    # GCC's debug information records them as well, in each compile unit's
    # producer, which the package's build keeps: the tests read either.
    check_cxx_compiler_flag(-frecord-gcc-switches WAVEGEN_COMPILER_RECORDS_OPTIONS)
    if(WAVEGEN_COMPILER_RECORDS_OPTIONS AND WAVEGEN_RECORD_COMPILER_OPTIONS)
        target_compile_options(wavegen_hardening INTERFACE -frecord-gcc-switches)
    endif()
    if((WAVEGEN_COMPILER_RECORDS_OPTIONS AND WAVEGEN_RECORD_COMPILER_OPTIONS) OR
       (CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND caller_compile_flags MATCHES "(^| )-g( |$)"))
        # For the tests: the flags that change the code, which the record must show.
        set(WAVEGEN_RECORDED_HARDENING_FLAGS "${caller_compile_flags} ${hardening_flags}")
        separate_arguments(WAVEGEN_RECORDED_HARDENING_FLAGS)
        list(FILTER WAVEGEN_RECORDED_HARDENING_FLAGS INCLUDE REGEX
            "^-f(stack-protector|stack-clash-protection|cf-protection)|^-mbranch-protection")
    endif()
endif()

# wavegen_lean_binary(TARGET): what the programs, their objects and every
# simulated driver are built as, so that starting or loading them costs
# what a C program's does: no exceptions and no RTTI, so no C++ runtime;
# and only the libraries that they use. The programs, which are installed,
# leave out the compiler's .comment too, which names the compiler and its
# version: it costs nothing at run time, but Debian strips it, and it would
# otherwise stay in the -dbgsym packages. The libraries, never installed,
# keep it: newer CMake (3.31, of Debian 13) runs a versioned library's
# POST_BUILD step with its symlink, after its link, which would leave the
# library newer than its own build record, and relinked at every build.
function(wavegen_lean_binary target)
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "OBJECT_LIBRARY")
        return()
    endif()
    target_link_options(${target} PRIVATE LINKER:--as-needed)
    if(type STREQUAL "EXECUTABLE")
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND "${CMAKE_OBJCOPY}" --remove-section=.comment "$<TARGET_FILE:${target}>"
            VERBATIM)
    endif()
endfunction()

# The source folder's name, in which the build folder usually lies, must not
# reach what the build makes. dpkg-buildflags gives a map of its own only
# for a path of the characters [-+:.0-9a-zA-Z~/_] alone, so the build maps
# the source folder itself, whatever its name.
add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
