# The release's date: the newest entry of packaging/changelog. It dates the
# manual page and every package built from these sources, each read from
# the entry's trailer line, as dch writes it,
#  -- Name <address>  Sun, 20 Dec 2026 06:00:00 +0000
# where it is needed:
#
#   - the manual page's day (PI_RELEASE_DATE, as 2026-12-20): the day, month
#     and year that the trailer writes, at configure time, on any system;
#   - the packages' time, SOURCE_DATE_EPOCH, by which CPack (3.25) stamps
#     each member of a .deb, a tarball or a zip, and the .deb's own ar
#     members (the time of packaging when it is not set): cpack reads
#     cpack-environment.cmake (CPACK_PROJECT_CONFIG_FILE) before each
#     generator, which, unless the caller has set it, sets it to the number
#     that `dpkg-parsechangelog -STimestamp` reads off the entry. The
#     packages are made on Debian, where dpkg-parsechangelog comes with
#     dpkg-dev, as dpkg-shlibdeps does. It also sets TZ to UTC, since a zip
#     records local time.
#
# So a plain `cpack` in a fresh checkout makes the same bytes each time, and
# a SOURCE_DATE_EPOCH given by the caller wins. Changing the changelog
# reconfigures the build, so the day follows its newest entry.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS packaging/changelog pi_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT pi_changelog_trailer MATCHES "  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-2][0-9]:[0-5][0-9]:[0-5][0-9] [+-][0-9][0-9][0-5][0-9]$")
  message(FATAL_ERROR "packaging/changelog: the newest entry's trailer '${pi_changelog_trailer}' ends in no "
                      "date of the form 'Sun, 20 Dec 2026 06:00:00 +0000'")
endif()
set(pi_day 0${CMAKE_MATCH_1})
set(pi_month ${CMAKE_MATCH_2})
set(pi_year ${CMAKE_MATCH_3})
string(REGEX MATCH "..$" pi_day ${pi_day})  # two digits
if(NOT "Jan01Feb02Mar03Apr04May05Jun06Jul07Aug08Sep09Oct10Nov11Dec12" MATCHES "${pi_month}([0-9][0-9])")
  message(FATAL_ERROR "packaging/changelog: the newest entry's trailer '${pi_changelog_trailer}' names no month")
endif()
set(PI_RELEASE_DATE ${pi_year}-${CMAKE_MATCH_1}-${pi_day})

include(packaging/quoted-argument.cmake)
pi_quoted_argument(pi_changelog_argument "${PROJECT_SOURCE_DIR}/packaging/changelog")
file(CONFIGURE OUTPUT cpack-environment.cmake @ONLY CONTENT [[
# Made by packaging/source-date.cmake: read by cpack before each generator.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND dpkg-parsechangelog -l @pi_changelog_argument@ -STimestamp
    RESULT_VARIABLE status OUTPUT_VARIABLE epoch ERROR_VARIABLE error OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT epoch MATCHES "^-?[0-9]+$")
    message(FATAL_ERROR "cpack dates the packages by the newest entry of packaging/changelog, which "
      "`dpkg-parsechangelog -STimestamp` reads (Debian: apt-get install dpkg-dev), or by SOURCE_DATE_EPOCH; "
      "it gave '${epoch}' (${status}) ${error}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC0)
# cpack's installs stage what it packs: none is a prefix install to record
# (packaging/install-record.cmake).
set(ENV{PI_INSTALL_UNRECORDED} 1)
]])
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-environment.cmake)
