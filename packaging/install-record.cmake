# What a prefix install wrote, and the `uninstall` target that removes it.
#
# `cmake --install <build> --prefix <dir>` writes <build>/install_manifest.txt,
# but so does every other install from the same build folder, cpack's among
# them: `cpack -G DEB` installs the package's files into a staging folder of
# its own (under DESTDIR) and leaves their /usr paths in that manifest. So the
# prefix install keeps a record of its own, <build>/prefix-install.cmake,
# which only an install without DESTDIR writes: the prefix and the files,
# as this install rule, run last, finds them. The newest such install is the
# one recorded.
#
# `cmake --build <build> --target uninstall` then removes exactly those
# files (uninstall.cmake), never one outside the recorded prefix, and the
# recorded prefix's share/doc/montecarlo-pi folder once it is empty. This file
# is included after every other install rule.

set(pi_install_record ${CMAKE_BINARY_DIR}/prefix-install.cmake)
install(CODE "set(pi_install_record [[${pi_install_record}]])")
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    file(WRITE "${pi_install_record}"
         "set(pi_installed_prefix [==[${CMAKE_INSTALL_PREFIX}]==])\n"
         "set(pi_installed_files [==[${CMAKE_INSTALL_MANIFEST_FILES}]==])\n")
  endif()
]])
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORD=${pi_install_record} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing what the last prefix install wrote" VERBATIM)
