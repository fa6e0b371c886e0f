# cmake -DRECORDS=<build>/prefix-installs -P uninstall.cmake
#
# Removes every prefix install that the build folder recorded
# (record-install.cmake), one record after another: each recorded file that
# still holds what was installed, the project's own folder among their
# folders once it is empty, then the record. A file whose content changed
# since (its SHA-256 is not the recorded one), or that is no longer a plain
# file, is the user's now: it stays, its record goes, and it is named. A
# recorded path outside the recorded prefix, which no install of this
# project writes, is left alone and reported, and its record stays. Either
# makes the removal fail, once every record has been gone through.

cmake_minimum_required(VERSION 3.25)

# pi_install(<prefix>), the first line of a record: the prefix its files are under.
function(pi_install prefix)
  cmake_path(ABSOLUTE_PATH prefix NORMALIZE)
  message(STATUS "Removing the install into ${prefix}")
  cmake_path(APPEND prefix "" OUTPUT_VARIABLE prefix_slash)  # "<prefix>/": a path under it starts so
  set(prefix_slash "${prefix_slash}" PARENT_SCOPE)
endfunction()

# pi_installed_file(<path> <sha256>): one file the install wrote, removed
# unless it is outside the prefix or changed, which it adds to `outside` or
# `kept`, one indented line each.
function(pi_installed_file path sha256)
  if(NOT DEFINED prefix_slash)
    message(FATAL_ERROR "The record ${record} names a file before its prefix: not a record of this project's")
  endif()
  cmake_path(ABSOLUTE_PATH path NORMALIZE)
  string(FIND "${path}" "${prefix_slash}" at)
  if(NOT at EQUAL 0)
    set(outside "${outside}\n  ${path}" PARENT_SCOPE)
    return()
  endif()
  set(change "")
  if(IS_SYMLINK "${path}" OR IS_DIRECTORY "${path}")
    set(change "no longer a file")
  elseif(EXISTS "${path}")
    file(SHA256 "${path}" now)
    if(NOT now STREQUAL sha256)
      set(change "changed since the install")
    endif()
  endif()
  if(NOT change STREQUAL "")
    message(STATUS "Kept, ${change}: ${path}")
    set(kept "${kept}\n  ${path} (${change})" PARENT_SCOPE)
    return()
  endif()
  if(EXISTS "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
  cmake_path(GET path PARENT_PATH folder)
  cmake_path(GET folder FILENAME name)
  if(name STREQUAL "montecarlo-pi")
    remove_if_empty("${folder}")
  endif()
endfunction()

# The path as a glob that matches it alone, whatever it holds.
function(glob_of out path)
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${path}")
  set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

function(remove_if_empty folder)
  glob_of(pattern "${folder}")
  file(GLOB left LIST_DIRECTORIES true "${pattern}/*" "${pattern}/.*")
  if(left STREQUAL "" AND IS_DIRECTORY "${folder}")  # compared: as a condition, a path ending in -NOTFOUND is false
    message(STATUS "Removing: ${folder}/")
    file(REMOVE_RECURSE "${folder}")  # empty
  endif()
endfunction()

glob_of(pattern "${RECORDS}")
file(GLOB records RELATIVE "${RECORDS}" "${pattern}/*.cmake")  # <SHA-256>.cmake: a CMake list holds them
if(records STREQUAL "")
  message(STATUS "Nothing to remove: no prefix install from this build folder is recorded in ${RECORDS}. "
                 "An install under DESTDIR is never recorded; one from another build folder is in that "
                 "folder's record.")
  return()
endif()
set(kept "")
set(outside "")
foreach(record IN LISTS records)
  set(outside_before "${outside}")
  unset(prefix_slash)
  include("${RECORDS}/${record}")
  if(outside STREQUAL outside_before)
    file(REMOVE "${RECORDS}/${record}")
  endif()
endforeach()
if(NOT outside STREQUAL "")
  message(SEND_ERROR "Left alone, being outside the prefix recorded with them:${outside}")
endif()
if(NOT kept STREQUAL "")
  message(SEND_ERROR "Not removed whole: these files changed since the install and stay, the rest is removed "
                     "(remove them by hand if they are not your own):${kept}")
endif()
