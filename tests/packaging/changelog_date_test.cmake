# The changelog trailer's date as packaging/changelog-date.cmake reads it,
# against answers from GNU `date -u -d TEXT +%s`. The day is the one the
# entry writes, in its own time zone, whatever the day in UTC.
include(${CMAKE_CURRENT_LIST_DIR}/../../packaging/changelog-date.cmake)

# text | day | epoch
set(dates
  "Sun, 20 Dec 2026 06:00:00 +0000|2026-12-20|1797746400"    # the 1.0.0 entry
  "Thu, 1 Jan 1970 00:00:00 +0000|1970-01-01|0"
  "Wed, 31 Dec 1969 23:59:59 +0000|1969-12-31|-1"
  "Tue, 29 Feb 2028 12:00:00 +0000|2028-02-29|1835438400"
  "Tue, 29 Feb 1600 00:00:00 +0000|1600-02-29|-11670998400"  # leap: a multiple of 400
  "Mon, 1 Mar 2100 00:00:00 +0000|2100-03-01|4107542400"     # 2100 is not leap
  "Fri, 01 Jan 2027 01:30:00 +0545|2027-01-01|1798746300"    # 2026-12-31 in UTC
  "Thu, 31 Dec 2026 22:00:00 -0330|2026-12-31|1798767000"    # 2027-01-01 in UTC
  "Sat, 1 Jan 0000 00:00:00 +0000|0000-01-01|-62167219200"   # the first day read
  "Fri, 31 Dec 9999 23:59:59 +0000|9999-12-31|253402300799") # and the last
set(refused
  "Sun, 20 Dek 2027 06:00:00 +0000"  # the weekday of 20 Dec 2026
  "Mon, 20 Dec 2026 06:00:00 +0000"  # a Sunday
  "Sat, 30 Feb 2027 06:00:00 +0000"
  "Mon, 29 Feb 2100 00:00:00 +0000"
  "Sun, 20 Dec 2026 24:00:00 +0000"
  "Sun, 20 Dec 2026 06:00 +0000"
  "")

set(failures "")
foreach(text IN LISTS refused)
  pi_changelog_date("${text}" read_day read_epoch error)
  if(NOT error OR NOT "${read_day}${read_epoch}" STREQUAL "")
    string(APPEND failures "\n  '${text}': read as day '${read_day}', epoch '${read_epoch}'")
  endif()
endforeach()
foreach(row IN LISTS dates)
  string(REPLACE "|" ";" row "${row}")
  list(GET row 0 text)
  list(GET row 1 day)
  list(GET row 2 epoch)
  pi_changelog_date("${text}" read_day read_epoch error)
  if(NOT "${read_day} ${read_epoch} ${error}" STREQUAL "${day} ${epoch} ")
    string(APPEND failures "\n  '${text}': day '${read_day}', epoch '${read_epoch}' ${error}; expected ${day}, ${epoch}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "packaging/changelog-date.cmake:${failures}")
endif()
