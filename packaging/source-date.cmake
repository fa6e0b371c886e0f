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
#   - SOURCE_DATE_EPOCH to the time of the newest entry of
#     packaging/changelog, as `date` (coreutils, on every Debian) reads its
#     trailer: the number `dpkg-parsechangelog -STimestamp` gives;
#   - TZ to UTC, since a zip records local time.
#
# A SOURCE_DATE_EPOCH given by the caller wins. Changing the changelog
# reconfigures the build, so the time follows its newest entry.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)

# The newest entry's trailer line, as dch writes it:
#  -- Name <address>  Sun, 20 Dec 2026 06:00:00 +0000
file(STRINGS packaging/changelog pi_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT pi_changelog_trailer MATCHES "  ([A-Z][a-z][a-z], ([0-9]+ [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]) [0-9:]+ [+-][0-9]+)$")
  message(FATAL_ERROR "packaging/changelog: the newest entry's trailer '${pi_changelog_trailer}' "
                      "has no date in the form 'Sun, 20 Dec 2026 06:00:00 +0000'")
endif()
set(pi_changelog_date ${CMAKE_MATCH_1})
set(pi_changelog_day ${CMAKE_MATCH_2})
# The day as the entry writes it, and the time in seconds since the epoch.
foreach(pair "PI_RELEASE_DATE;${pi_changelog_day};+%Y-%m-%d" "pi_changelog_epoch;${pi_changelog_date};+%s")
  list(GET pair 0 variable)
  list(GET pair 1 text)
  list(GET pair 2 format)
  execute_process(COMMAND date -u -d "${text}" "${format}"
    OUTPUT_VARIABLE ${variable} OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_VARIABLE error)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "packaging/changelog: `date` cannot read '${text}': ${error}")
  endif()
endforeach()

file(CONFIGURE OUTPUT cpack-environment.cmake @ONLY CONTENT [[
# Made by packaging/source-date.cmake: read by cpack before each generator.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @pi_changelog_epoch@)
endif()
set(ENV{TZ} UTC0)
# cpack's installs stage what it packs: none is a prefix install to record
# (packaging/install-record.cmake).
set(ENV{PI_INSTALL_UNRECORDED} 1)
]])
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-environment.cmake)
