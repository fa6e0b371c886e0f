# The release's table (packaging/downloads.txt), read for one download.
#
#     pi_download(<prefix> <file>)
#
# sets <prefix>_<column> to each column of the row whose file is <file>
# (the version written in), for every column the table's header names, and
# <prefix>_found to whether there is such a row.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/downloads.txt)

function(pi_download prefix file)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/downloads.txt lines ENCODING UTF-8)
  set(columns "")
  set(${prefix}_found FALSE PARENT_SCOPE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# preset \\|")
      string(SUBSTRING "${line}" 2 -1 line)
      pi_download_fields(columns "${line}")
    elseif(NOT line MATCHES "^(#|$)")
      pi_download_fields(fields "${line}")
      list(GET fields 1 name)
      string(REPLACE "@VERSION@" "${PROJECT_VERSION}" name "${name}")
      if(name STREQUAL file)
        foreach(column value IN ZIP_LISTS columns fields)
          set(${prefix}_${column} "${value}" PARENT_SCOPE)
        endforeach()
        set(${prefix}_found TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

# The fields of a row, split at "|" and trimmed (no field holds a ";").
function(pi_download_fields out line)
  string(REPLACE "|" ";" fields "${line}")
  list(TRANSFORM fields STRIP)
  set(${out} "${fields}" PARENT_SCOPE)
endfunction()
