# The release's date: the newest entry of packaging/changelog. It dates the
# manual page (PI_RELEASE_DATE, as 2026-12-20) and every package built from
# these sources.
#
# CPack (3.25) stamps each member of a .deb or a zip, and the .deb's own ar
# members, with SOURCE_DATE_EPOCH when that is set in its environment, and
# with the time of packaging when it is not. So that a plain `cpack` in a
# fresh checkout makes the same bytes each time, cpack reads
# cpack-environment.cmake (CPACK_PROJECT_CONFIG_FILE) before each generator,
# which sets, only where the caller has not:
#
#   - SOURCE_DATE_EPOCH to the date of the newest entry of packaging/changelog
#     (the same number `dpkg-parsechangelog -STimestamp` gives);
#   - TZ to UTC, since a zip records local time.
#
# A SOURCE_DATE_EPOCH given by the caller wins. Changing the changelog
# reconfigures the build, so the time follows its newest entry.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)

# Days from 1970-01-01 to the given date of the proleptic Gregorian calendar,
# for years from 1970 on.
function(pi_days_since_epoch year month day out)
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
  set(${out} ${days} PARENT_SCOPE)
endfunction()

# The newest entry's trailer line, as dch writes it:
#  -- Name <address>  Sun, 20 Dec 2026 06:00:00 +0000
file(STRINGS packaging/changelog pi_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(pi_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT pi_changelog_trailer MATCHES
   "  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
  message(FATAL_ERROR "packaging/changelog: the newest entry's trailer '${pi_changelog_trailer}' "
                      "has no date in the form 'Sun, 20 Dec 2026 06:00:00 +0000'")
endif()
set(pi_date_parts day month_name year hour minute second offset_sign offset_hours offset_minutes)
set(pi_index 0)
foreach(part IN LISTS pi_date_parts)
  math(EXPR pi_index "${pi_index} + 1")
  set(pi_${part} ${CMAKE_MATCH_${pi_index}})
endforeach()
list(FIND pi_months ${pi_month_name} pi_month)
if(pi_month LESS 0)
  message(FATAL_ERROR "packaging/changelog: '${pi_month_name}' is not a month")
endif()
math(EXPR pi_month "${pi_month} + 1")
pi_days_since_epoch(${pi_year} ${pi_month} ${pi_day} pi_days)
string(REGEX REPLACE "^([0-9])$" "0\\1" pi_month_2 "${pi_month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" pi_day_2 "${pi_day}")
set(PI_RELEASE_DATE "${pi_year}-${pi_month_2}-${pi_day_2}")
# The offset is subtracted: 06:00:00 +0100 is 05:00:00 in UTC.
math(EXPR pi_changelog_epoch
     "${pi_days} * 86400 + ${pi_hour} * 3600 + ${pi_minute} * 60 + ${pi_second}
      - (${pi_offset_sign}1) * (${pi_offset_hours} * 3600 + ${pi_offset_minutes} * 60)")

file(CONFIGURE OUTPUT cpack-environment.cmake @ONLY CONTENT [[
# Made by packaging/source-date.cmake: read by cpack before each generator.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @pi_changelog_epoch@)
endif()
set(ENV{TZ} UTC0)
]])
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-environment.cmake)
