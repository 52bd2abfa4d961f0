#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT
# hardening_test.sh NAME=VALUE... FILE...: each file has Debian's
# hardening, as Debian's hardening-check sees it. Named inputs:
#   readelf             binutils' readelf
#   recorded_flags      flags, between spaces, that must be in every record
#                       of the compiler's options in the file (its
#                       .GCC.command.line, or else each compile unit's
#                       producer in its debug information); empty where the
#                       build keeps neither
# Where there is a record, it must show stack-clash protection, and
# control-flow protection where the target has it (-fcf-protection on
# x86-64, -mbranch-protection on arm64), in force: the last of a flag and
# its negation counts, and only the caller's own flags may turn one off.
#   caller_flags        the compiler flags of the build's caller, a packager
#                       or a user, whose choices stand
#   fortify_exemption   why this build cannot fortify libc calls, or empty
# Exempt, each for its reason:
#   - control-flow integrity (x86 CET): on amd64 the C library's start files
#     lack its notes in Debian 12 and 13 alike, so the linker drops them from
#     every program, and Debian's own programs (dpkg among them) fail it as
#     well; elsewhere it is an x86 feature;
#   - branch protection, anywhere but arm64: an arm64 feature;
#   - stack-clash protection, which hardening-check cannot tell apart from
#     its absence in code without large stack frames: the compiler's record
#     shows it instead.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/test_support.sh"
readelf='' recorded_flags='' caller_flags='' fortify_exemption=''
take_inputs --more readelf recorded_flags caller_flags fortify_exemption -- "$@"
set -- "${more_arguments[@]}"
read -r -a recorded_flags <<<"$recorded_flags"
[ $# -gt 0 ] || fail "no file to check"
command -v hardening-check >/dev/null ||
    skip "hardening-check (Debian package devscripts) is not installed"

# Debian 13's hardening-check checks branch protection; Debian 12's does not.
help=$(hardening-check --help 2>&1) || true
knows_branch_protection=0
[[ "$help" != *--nobranchprotection* ]] || knows_branch_protection=1
for file in "$@"; do
    exemptions=(--nocfprotection)
    if [ "$knows_branch_protection" = 1 ] && ! "$readelf" -h "$file" | grep -q 'Machine: *AArch64'; then
        exemptions+=(--nobranchprotection)
    fi
    if [ -n "$fortify_exemption" ]; then
        echo "fortify source exempt: $fortify_exemption"
        exemptions+=(--nofortify)
    fi
    report=$(hardening-check "${exemptions[@]}" "$file" 2>&1) || fail "not hardened: $report"
    echo "$report"

    if [ ${#recorded_flags[@]} -eq 0 ]; then
        echo " no record of the compiler's options in this build; its log shows the flags"
        continue
    fi
    records=$("$readelf" -p .GCC.command.line "$file" 2>/dev/null | sed -n 's/^ *\[ *[0-9a-f]*\] *//p')
    if [ -z "$records" ]; then
        records=$("$readelf" --debug-dump=info "$file" 2>/dev/null |
            sed -n 's/^ *<[0-9a-f]*> *DW_AT_producer *: *\(([^)]*): \)\{0,1\}\(GNU .*\)$/\2/p' | sort -u)
    fi
    [ -n "$records" ] || fail "$file holds no record of the compiler's options"
    # Each protection, as its flag and the pattern of that flag's forms.
    protections=(-fstack-clash-protection "-f(no-)?stack-clash-protection")
    if "$readelf" -h "$file" | grep -q 'Machine: *Advanced Micro Devices X86-64'; then
        protections+=(-fcf-protection "-fcf-protection(=[a-z]+)?")
    elif "$readelf" -h "$file" | grep -q 'Machine: *AArch64'; then
        protections+=(-mbranch-protection "-mbranch-protection=[a-z+-]+")
    fi
    for ((i = 0; i < ${#protections[@]}; i += 2)); do
        protection=${protections[i]} family=${protections[i + 1]}
        while read -r record; do
            last=$(grep -oE -- "(^| )$family( |$)" <<<"$record" | tail -n 1 | tr -d ' ')
            case $last in
            "") fail "$file was compiled without $protection: $record" ;;
            -fno-* | *=none)
                [[ " $caller_flags " == *" $last "* ]] || fail "$file was compiled with $last, which the caller did not ask for: $record" ;;
            esac
        done <<<"$records"
        echo " compiled with $protection, in force"
    done
    for flag in "${recorded_flags[@]}"; do
        while read -r record; do
            [[ " $record " =~ \ ${flag}[=\ ] ]] || fail "$file was compiled without $flag: $record"
        done <<<"$records"
        echo " compiled with $flag"
    done
done
