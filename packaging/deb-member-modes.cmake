# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS), and
# before it copies them out and writes their checksums.
#
# A .deb is an ar archive of three members: debian-binary, control.tar.gz and
# data.tar.xz. CPack (3.25) writes each to disk first and gives the archive
# its mode as created there, so under umask 002 the members read rw-rw-r--
# and under 022 rw-r--r--: the same sources would make two different
# packages. This script sets every member's mode in the archive to 100644,
# as dpkg-deb writes it. The members' contents are not touched (the modes of
# the installed files are in data.tar.xz, set by the install rules).
#
# An ar member's header is 60 bytes: name (16), date (12), owner (6),
# group (6), mode in octal (8), size in decimal (10), then "`\n"; the data
# follows, padded to an even length. The mode is overwritten in place with dd.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(READ ${package} magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  file(WRITE ${package}.mode "100644  ")
  file(SIZE ${package} size)
  set(header 8)
  while(header LESS size)
    file(READ ${package} fields OFFSET ${header} LIMIT 60)
    if(NOT fields MATCHES "^.*`\n$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${header}")
    endif()
    string(SUBSTRING "${fields}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${header} + 40")
    execute_process(
      COMMAND dd if=${package}.mode of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE ${package}.mode)
endforeach()
