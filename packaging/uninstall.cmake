# cmake -DRECORDS=<build>/prefix-installs -P uninstall.cmake
#
# Removes every prefix install that the build folder recorded
# (record-install.cmake), one record after another: each recorded file that
# still holds what was installed, the project's own folder among their
# folders once it is empty, then the record. A file, or the project's
# folder, that an installed package owns, as `dpkg-query -S` says where
# there is one (a package installed into /usr over an install there holds
# the same files), stays and is named, whatever it holds now: its package
# removes it. Of the rest, a file whose content changed since (its SHA-256
# is not the recorded one), or that is no longer a plain file, is the
# user's now: it stays, its record goes, and it is named. A
# recorded path outside the recorded prefix, which no install of this
# project writes, is left alone and reported, and its record stays. Any of
# these makes the removal fail, once every record has been gone through.
cmake_minimum_required(VERSION 3.25)
find_program(pi_dpkg_query dpkg-query NO_CACHE)

# pi_install(<prefix>), the first line of a record: the prefix its files are under.
function(pi_install prefix)
  cmake_path(ABSOLUTE_PATH prefix NORMALIZE)
  message(STATUS "Removing the install into ${prefix}")
  cmake_path(APPEND prefix "" OUTPUT_VARIABLE prefix_slash)  # "<prefix>/": a path under it starts so
  set(prefix_slash "${prefix_slash}" PARENT_SCOPE)
endfunction()

# pi_installed_file(<path> <sha256>): one file the install wrote, removed
# unless it is outside the prefix, which it adds to `outside`, or changed or
# a package's, which it adds to `kept`, one indented line each.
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
  # A package's file first, whatever it holds now: its package wrote it last
  # (a package's command is stripped, an install's is not), and removes it.
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    owned("${path}")
    if(NOT owned STREQUAL "")
      keep_owned("${path}")
      set(kept "${kept}" PARENT_SCOPE)
      return()
    endif()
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
    set(kept "${kept}" PARENT_SCOPE)  # as remove_if_empty left it
  endif()
endfunction()

# owned(<path>): sets `owned` to why an installed package keeps the path,
# as dpkg-query -S says, asked of the path as installed and of its real path
# (a prefix reached through a symbolic link: `/`, whose bin is /usr/bin on a
# merged /usr): "owned by the installed package <name>" (or packages,
# "<name>, <name>"), or that dpkg-query could not tell; to "" where none owns
# it, or where there is no dpkg.
function(owned path)
  set(owned "")
  if(pi_dpkg_query)
    dpkg_owners("${path}")
    file(REAL_PATH "${path}" real)
    if(owned STREQUAL "" AND NOT real STREQUAL path)
      dpkg_owners("${real}")
    endif()
  endif()
  set(owned "${owned}" PARENT_SCOPE)
endfunction()

# dpkg_owners(<path>): `owned`, as above, for the one path.
function(dpkg_owners path)
  # dpkg-query takes a pattern, in which \ escapes * ? [ and itself.
  string(REGEX REPLACE "([][*?\\])" "\\\\\\1" pattern "${path}")
  execute_process(COMMAND "${pi_dpkg_query}" -S "${pattern}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE error)
  if(status EQUAL 0)
    # "<name>, <name>: <path>", after any "diversion by <name> ...: <path>" lines.
    set(first "diversion by ")
    while(first MATCHES "^diversion by ")
      string(FIND "${found}" "\n" end)
      string(SUBSTRING "${found}" 0 ${end} first)
      math(EXPR end "${end} + 1")
      string(SUBSTRING "${found}" ${end} -1 found)
    endwhile()
    string(FIND "${first}" ": " end)
    string(SUBSTRING "${first}" 0 ${end} names)
    set(package "package")
    if(names MATCHES ", ")
      set(package "packages")
    endif()
    set(owned "owned by the installed ${package} ${names}" PARENT_SCOPE)
  elseif(NOT status EQUAL 1)  # 1: no package owns it
    string(STRIP "${error}" error)
    set(owned "dpkg-query -S could not tell whether a package owns it (${status}: ${error})" PARENT_SCOPE)
  endif()
endfunction()

# keep_owned(<path>): names the path, which `owned` says a package keeps,
# and adds it to `kept`.
macro(keep_owned path)
  message(STATUS "Kept, ${owned}: ${path}")
  set(kept "${kept}\n  ${path} (${owned})")
endmacro()

# The path as a glob that matches it alone, whatever it holds.
function(glob_of out path)
  string(REGEX REPLACE "([][*?])" "[\\1]" pattern "${path}")
  set(${out} "${pattern}" PARENT_SCOPE)
endfunction()

# remove_if_empty(<folder>): removes the folder once it is empty, unless a
# package owns it: then `kept` names it, once.
function(remove_if_empty folder)
  glob_of(pattern "${folder}")
  file(GLOB left LIST_DIRECTORIES true "${pattern}/*" "${pattern}/.*")
  if(NOT left STREQUAL "" OR NOT IS_DIRECTORY "${folder}")  # compared: as a condition, a path ending in -NOTFOUND is false
    return()
  endif()
  owned("${folder}")
  if(NOT owned STREQUAL "")
    string(FIND "${kept}" "\n  ${folder}/ (" named)
    if(named EQUAL -1)
      keep_owned("${folder}/")
      set(kept "${kept}" PARENT_SCOPE)
    endif()
    return()
  endif()
  message(STATUS "Removing: ${folder}/")
  file(REMOVE_RECURSE "${folder}")  # empty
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
  # Advice for the kinds of file kept, and only those: a package's file is
  # never the user's to delete.
  set(advice "")
  if(kept MATCHES "\\((changed since the install|no longer a file)\\)")
    string(APPEND advice "\nA file changed since the install, owned by no package, is yours now: "
                         "remove it by hand if it is not your own.")
  endif()
  if(kept MATCHES "\\(owned by the installed ")
    string(APPEND advice "\nA file of an installed package goes with its package (apt-get remove <name>): "
                         "leave it to the package.")
  endif()
  if(kept MATCHES "\\(dpkg-query -S could not tell ")
    string(APPEND advice "\nWhere dpkg-query could not tell, ask it again (dpkg-query -S <path>) before removing the file.")
  endif()
  message(SEND_ERROR "Not removed whole: these stay, the rest is removed:${kept}${advice}")
endif()
