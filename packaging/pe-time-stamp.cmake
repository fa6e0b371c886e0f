# Run after the link of a Windows command whose linker writes the time of
# linking into the PE header and takes no flag against it (Zig's driver of
# LLVM's linker, src/os/sources.cmake): it writes the release's time there
# instead, so that the same sources link the same bytes, dated as the x64
# command in its zip is.
#
#     cmake -DPE=<command.exe> -DDATE=<build>/cpack-environment.cmake -P packaging/pe-time-stamp.cmake
#
# The time is SOURCE_DATE_EPOCH as cpack takes it for the packages
# (packaging/source-date.cmake writes DATE): the caller's, or else the
# newest entry of packaging/changelog's. The stamp is the COFF file header's
# TimeDateStamp, 4 bytes little-endian 8 bytes past the "PE\0\0" signature,
# whose offset is the 4 bytes at 0x3c. A debug directory (data directory 6
# of the PE32+ optional header, which follows the 20-byte file header)
# would carry stamps of its own and a CodeView record the link's GUID: the
# command is linked without one, and the script stops on one. The stamp is
# overwritten in place with dd, as packaging/deb-member-modes.cmake does.

include(${DATE})

# The little-endian number of `size` bytes at `offset`.
function(pi_read_number out offset size)
  file(READ ${PE} bytes OFFSET ${offset} LIMIT ${size} HEX)
  string(REGEX MATCHALL ".." bytes "${bytes}")
  list(REVERSE bytes)
  list(JOIN bytes "" hex)
  math(EXPR number "0x${hex}")
  set(${out} ${number} PARENT_SCOPE)
endfunction()

file(READ ${PE} magic LIMIT 2 HEX)
pi_read_number(signature_at 60 4)
file(READ ${PE} signature OFFSET ${signature_at} LIMIT 4 HEX)
math(EXPR optional_header "${signature_at} + 24")
file(READ ${PE} optional_magic OFFSET ${optional_header} LIMIT 2 HEX)
if(NOT magic STREQUAL "4d5a" OR NOT signature STREQUAL "50450000" OR NOT optional_magic STREQUAL "0b02")
  message(FATAL_ERROR "${PE}: not a PE32+ file")
endif()
math(EXPR directories_at "${optional_header} + 108")
pi_read_number(directories ${directories_at} 4)
if(directories GREATER 6)
  math(EXPR debug_size_at "${optional_header} + 112 + 6 * 8 + 4")
  pi_read_number(debug_size ${debug_size_at} 4)
  if(NOT debug_size EQUAL 0)
    message(FATAL_ERROR "${PE} has a debug directory, whose stamps this script does not write")
  endif()
endif()

if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$" OR "$ENV{SOURCE_DATE_EPOCH}" GREATER 4294967295)
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', which no PE header can hold")
endif()
set(stamp "")
foreach(shift 0 8 16 24)
  math(EXPR byte "($ENV{SOURCE_DATE_EPOCH} >> ${shift}) & 255" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" byte ${byte})
  string(APPEND stamp "\\x${byte}")
endforeach()
math(EXPR stamp_at "${signature_at} + 8")
execute_process(COMMAND printf ${stamp} OUTPUT_FILE ${PE}.stamp COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND dd if=${PE}.stamp of=${PE} bs=1 seek=${stamp_at} conv=notrunc status=none
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE ${PE}.stamp)
