# Run by `cmake --install` after every other install rule (install-record.cmake),
# with pi_install_records set: records a prefix install in
# <pi_install_records>/<SHA-256 of the prefix's real path>.cmake, a script for
# uninstall.cmake to include:
#
#     pi_install("<prefix>")
#     pi_installed_file("<path>" <SHA-256 of its content>)    one line a file
#
# each path a quoted argument that reads back byte for byte
# (quoted-argument.cmake), never a CMake list, which an unbalanced `[` or `]`
# in it would hold together as one element. The key is the real path, so that
# a prefix reached through a symbolic link and by its own name has one record.

cmake_policy(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/quoted-argument.cmake)

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE pi_prefix)
if(DEFINED ENV{PI_INSTALL_UNRECORDED})
  return()  # staged for a package or by a check: not the user's install
endif()
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  message(STATUS "Not recorded, being under DESTDIR: the uninstall target leaves this install alone")
  return()
endif()
if(pi_prefix MATCHES ";")
  message(WARNING "montecarlo-pi: the prefix ${pi_prefix} is not recorded, so the uninstall target "
                  "will not remove this install: remove its files by hand")
  return()
endif()

pi_quoted_argument(pi_argument "${pi_prefix}")
set(pi_record "pi_install(${pi_argument})\n")
# The manifest joins its paths with `;`, which none of them holds: split it as
# a string.
set(pi_rest "${CMAKE_INSTALL_MANIFEST_FILES}")
while(NOT pi_rest STREQUAL "")
  string(FIND "${pi_rest}" ";" pi_end)
  if(pi_end EQUAL -1)
    set(pi_file "${pi_rest}")
    set(pi_rest "")
  else()
    string(SUBSTRING "${pi_rest}" 0 ${pi_end} pi_file)
    math(EXPR pi_end "${pi_end} + 1")
    string(SUBSTRING "${pi_rest}" ${pi_end} -1 pi_rest)
  endif()
  cmake_path(ABSOLUTE_PATH pi_file NORMALIZE)
  file(SHA256 "${pi_file}" pi_sha256)
  pi_quoted_argument(pi_argument "${pi_file}")
  string(APPEND pi_record "pi_installed_file(${pi_argument} ${pi_sha256})\n")
endwhile()

file(REAL_PATH "${pi_prefix}" pi_real_prefix)
string(SHA256 pi_key "${pi_real_prefix}")
file(MAKE_DIRECTORY "${pi_install_records}")
# Written whole, then put in place: a record is never half of one.
file(WRITE "${pi_install_records}/${pi_key}.part" "${pi_record}")
file(RENAME "${pi_install_records}/${pi_key}.part" "${pi_install_records}/${pi_key}.cmake")
