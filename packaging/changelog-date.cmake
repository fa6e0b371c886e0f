# pi_changelog_date(<text> <day> <epoch> <error>): the date of a changelog
# trailer, <text> as dch writes it ("Sun, 20 Dec 2026 06:00:00 +0000"), read
# by CMake alone, so that configuring runs no `date` (macOS's has no -d).
# Sets, in the caller's scope:
#   <day>    the day as the entry writes it, in its own time zone: 2026-12-20;
#   <epoch>  the time in seconds since 1970-01-01 00:00:00 UTC, the number
#            `dpkg-parsechangelog -STimestamp` gives;
#   <error>  empty, or what is wrong with <text> (then <day> and <epoch> are
#            empty): not of that form, no such day, or a weekday that is not
#            the day's.
# Any year of four digits, 0000 to 9999, counted by the Gregorian calendar.
function(pi_changelog_date text day_out epoch_out error_out)
  set(${day_out} "" PARENT_SCOPE)
  set(${epoch_out} "" PARENT_SCOPE)
  set(${error_out} "" PARENT_SCOPE)
  if(NOT text MATCHES "^([A-Z][a-z][a-z]), ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-2][0-9]):([0-5][0-9]):([0-5][0-9]) ([+-])([0-9][0-9][0-5][0-9])$")
    set(${error_out} "'${text}' is not a date of the form 'Sun, 20 Dec 2026 06:00:00 +0000'" PARENT_SCOPE)
    return()
  endif()
  set(weekday ${CMAKE_MATCH_1})
  set(d ${CMAKE_MATCH_2})
  set(month ${CMAKE_MATCH_3})
  set(y ${CMAKE_MATCH_4})
  set(hour ${CMAKE_MATCH_5})
  set(minute ${CMAKE_MATCH_6})
  set(second ${CMAKE_MATCH_7})
  set(sign ${CMAKE_MATCH_8})
  string(SUBSTRING ${CMAKE_MATCH_9} 0 2 offset_hour)
  string(SUBSTRING ${CMAKE_MATCH_9} 2 2 offset_minute)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND months ${month} m)
  math(EXPR m "${m} + 1")
  set(month_days 31 28 31 30 31 30 31 31 30 31 30 31)
  if(m GREATER 0)
    math(EXPR last "${m} - 1")
    list(GET month_days ${last} last)
    math(EXPR century "${y} % 100")
    math(EXPR y4 "${y} % 4")
    math(EXPR y400 "${y} % 400")
    if(m EQUAL 2 AND y4 EQUAL 0 AND (NOT century EQUAL 0 OR y400 EQUAL 0))
      set(last 29)
    endif()
  endif()
  if(m EQUAL 0 OR d LESS 1 OR d GREATER last OR hour GREATER 23)
    set(${error_out} "'${text}' is no day and time of the calendar" PARENT_SCOPE)
    return()
  endif()

  # Days from 1970-01-01 to the day: the years counted from March, so that a
  # leap day ends its year, in eras of 400 years (146097 days). The year is
  # taken one era later, and the era given back at the end, so that nothing
  # divided is negative.
  set(ym ${y})
  if(m LESS_EQUAL 2)
    math(EXPR ym "${y} - 1")
  endif()
  math(EXPR ym "${ym} + 400")
  math(EXPR era "${ym} / 400")
  math(EXPR yoe "${ym} - ${era} * 400")
  math(EXPR doy "(153 * ((${m} + 9) % 12) + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR days "(${era} - 1) * 146097 + ${doe} - 719468")
  # 1970-01-01 was a Thursday.
  math(EXPR wd "(${days} % 7 + 11) % 7")
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  list(GET weekdays ${wd} written)
  if(NOT weekday STREQUAL written)
    set(${error_out} "'${text}' is a ${written}, not a ${weekday}" PARENT_SCOPE)
    return()
  endif()

  string(LENGTH ${d} length)
  if(length EQUAL 1)
    set(d 0${d})
  endif()
  if(m LESS 10)
    set(m 0${m})
  endif()
  math(EXPR epoch "${days} * 86400 + ${hour} * 3600 + ${minute} * 60 + ${second} - ${sign}(${offset_hour} * 3600 + ${offset_minute} * 60)")
  set(${day_out} ${y}-${m}-${d} PARENT_SCOPE)
  set(${epoch_out} ${epoch} PARENT_SCOPE)
endfunction()
