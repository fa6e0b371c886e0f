# What a prefix install wrote, and the `uninstall` target that removes it.
#
# `cmake --install <build> --prefix <dir>` writes <build>/install_manifest.txt,
# but so does every other install from the same build folder, cpack's among
# them: `cpack` installs the package's files into a staging folder of its own
# and leaves their paths (/usr paths, for a .deb) in that manifest. So the
# prefix install keeps a record of its own, <build>/prefix-install.cmake: the
# absolute prefix and the files, as this install rule, run after every other,
# finds them. An install that stages files for something else records
# nothing: one under DESTDIR, and one with PI_INSTALL_UNRECORDED set in its
# environment, as cpack's are (packaging/source-date.cmake) and as the tools'
# own checks are. Nor does a prefix that a CMake list or the record could not
# hold (a `;`, or `]=====]`), of which the install warns. The newest
# recorded install is the one the record holds.
#
# `cmake --build <build> --target uninstall` then removes exactly those
# files (uninstall.cmake), never one outside the recorded prefix, and the
# prefix's share/doc/montecarlo-pi folder once it is empty.

set(pi_install_record ${CMAKE_BINARY_DIR}/prefix-install.cmake)
install(CODE "set(pi_install_record [=====[${pi_install_record}]=====])")
install(CODE [[
  cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE pi_prefix)
  if(NOT "$ENV{DESTDIR}" STREQUAL "" OR DEFINED ENV{PI_INSTALL_UNRECORDED})
    # staged for a package or a check: not the user's install
  elseif(pi_prefix MATCHES ";|]=====]")
    message(WARNING "montecarlo-pi: the prefix ${pi_prefix} is not recorded, so the uninstall target "
                    "will not remove this install: remove its files by hand")
  else()
    set(pi_files)
    foreach(pi_file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      cmake_path(ABSOLUTE_PATH pi_file NORMALIZE)
      list(APPEND pi_files "${pi_file}")
    endforeach()
    file(WRITE "${pi_install_record}"
         "set(pi_installed_prefix [=====[${pi_prefix}]=====])\n"
         "set(pi_installed_files [=====[${pi_files}]=====])\n")
  endif()
]])
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${pi_install_record} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing what the last prefix install wrote" VERBATIM)
