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
#     packaging/changelog, read from its trailer by CMake itself
#     (packaging/changelog-date.cmake): the number
#     `dpkg-parsechangelog -STimestamp` gives;
#   - TZ to UTC, since a zip records local time.
#
# A SOURCE_DATE_EPOCH given by the caller wins. Changing the changelog
# reconfigures the build, so the time follows its newest entry.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)

include(packaging/changelog-date.cmake)  # pi_changelog_date

# The newest entry's trailer line, as dch writes it:
#  -- Name <address>  Sun, 20 Dec 2026 06:00:00 +0000
file(STRINGS packaging/changelog pi_changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^.*  " "" pi_changelog_date "${pi_changelog_trailer}")
pi_changelog_date("${pi_changelog_date}" PI_RELEASE_DATE pi_changelog_epoch pi_changelog_error)
if(pi_changelog_error)
  message(FATAL_ERROR "packaging/changelog: the newest entry's trailer '${pi_changelog_trailer}': ${pi_changelog_error}")
endif()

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
