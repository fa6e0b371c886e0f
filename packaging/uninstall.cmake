# cmake -DRECORD=<build>/prefix-install.cmake -P uninstall.cmake
#
# Removes the files that the recorded prefix install wrote
# (install-record.cmake), and the project's own folder among their folders
# once it is empty, then the record. A recorded path outside the recorded
# prefix, which no install of this project writes, is left alone and
# reported, and the removal fails.

if(NOT EXISTS "${RECORD}")
  message(STATUS "Nothing to remove: no prefix install is recorded in ${RECORD}")
  return()
endif()
include("${RECORD}")
cmake_path(ABSOLUTE_PATH pi_installed_prefix NORMALIZE OUTPUT_VARIABLE prefix)
cmake_path(APPEND prefix "" OUTPUT_VARIABLE prefix_slash)  # "<prefix>/": a path under it starts so

set(outside)
set(folders)
foreach(file IN LISTS pi_installed_files)
  cmake_path(ABSOLUTE_PATH file NORMALIZE OUTPUT_VARIABLE path)
  string(FIND "${path}" "${prefix_slash}" at)
  if(NOT at EQUAL 0)
    list(APPEND outside "${path}")
    continue()
  endif()
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
  cmake_path(GET path PARENT_PATH folder)
  cmake_path(GET folder FILENAME name)
  if(name STREQUAL "montecarlo-pi")
    list(APPEND folders "${folder}")
  endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  # The folder's name as a glob that matches it alone, whatever it holds.
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${folder}")
  file(GLOB left LIST_DIRECTORIES true "${pattern}/*" "${pattern}/.*")
  if(NOT left AND IS_DIRECTORY "${folder}")
    message(STATUS "Removing: ${folder}/")
    file(REMOVE_RECURSE "${folder}")  # empty
  endif()
endforeach()
if(outside)
  list(JOIN outside "\n  " outside)
  message(FATAL_ERROR "Left alone, being outside the prefix ${prefix}:\n  ${outside}")
endif()
file(REMOVE "${RECORD}")
