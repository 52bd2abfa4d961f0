# SPDX-FileCopyrightText: 2026 The wavegen developers
# SPDX-License-Identifier: MIT

# A release is its top entry in packaging/changelog, read as Debian's tools
# read it. Sets:
#   WAVEGEN_CHANGELOG_VERSION     the version in the heading
#   WAVEGEN_CHANGELOG_MAINTAINER  who signed the entry, "Name <address>"
#   WAVEGEN_CHANGELOG_DATE        the signature's date, as written there
#   WAVEGEN_CHANGELOG_EPOCH       the same in seconds since 1970
set(changelog_file "${CMAKE_CURRENT_LIST_DIR}/../packaging/changelog")
# A new entry reconfigures the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog_file}")

file(STRINGS "${changelog_file}" changelog_heading LIMIT_COUNT 1)
if(NOT changelog_heading MATCHES "^wavegen \\(([0-9.]+)\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with a wavegen entry: ${changelog_heading}")
endif()
set(WAVEGEN_CHANGELOG_VERSION "${CMAKE_MATCH_1}")

file(STRINGS "${changelog_file}" changelog_signature REGEX "^ -- " LIMIT_COUNT 1)
if(NOT changelog_signature MATCHES "^ -- (.+>)  (.*)$")
    message(FATAL_ERROR "packaging/changelog: the top entry has no signature line: ${changelog_signature}")
endif()
set(WAVEGEN_CHANGELOG_MAINTAINER "${CMAKE_MATCH_1}")
set(WAVEGEN_CHANGELOG_DATE "${CMAKE_MATCH_2}")
if(NOT WAVEGEN_CHANGELOG_DATE MATCHES
        "^[A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([-+][0-9][0-9])([0-9][0-9])$")
    message(FATAL_ERROR "packaging/changelog: the top entry's date is not \"Day, DD Mon YYYY HH:MM:SS +ZZZZ\": "
        "${WAVEGEN_CHANGELOG_DATE}")
endif()
set(day "${CMAKE_MATCH_1}")
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND month_names "${CMAKE_MATCH_2}" month)
if(month EQUAL -1)
    message(FATAL_ERROR "packaging/changelog: no such month: ${CMAKE_MATCH_2}")
endif()
set(year "${CMAKE_MATCH_3}")
# Leading zeros are no octal here: math(EXPR) reads decimal.
math(EXPR clock_seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
string(SUBSTRING "${CMAKE_MATCH_7}" 0 1 zone_sign)
string(SUBSTRING "${CMAKE_MATCH_7}" 1 2 zone_hours)
math(EXPR zone_seconds "${zone_sign}1 * (${zone_hours} * 3600 + ${CMAKE_MATCH_8} * 60)")

# Days since 1970-01-01 of a date in the proleptic Gregorian calendar, with
# the year starting in March so that the leap day comes last.
math(EXPR month "${month} + 1")
if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
else()
    math(EXPR month "${month} - 3")
endif()
math(EXPR era "${year} / 400")
math(EXPR year_of_era "${year} - ${era} * 400")
math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
math(EXPR day_of_era "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
math(EXPR WAVEGEN_CHANGELOG_EPOCH "${days} * 86400 + ${clock_seconds} - ${zone_seconds}")
