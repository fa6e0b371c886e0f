# What each prefix install wrote, and the `uninstall` target that removes it.
#
# `cmake --install <build> --prefix <dir>` writes <build>/install_manifest.txt,
# but so does every other install from the same build folder, cpack's among
# them: `cpack` installs the package's files into a staging folder of its own
# and leaves their paths (/usr paths, for a .deb) in that manifest. So every
# prefix install keeps a record of its own in <build>/prefix-installs/, one
# file a prefix, which record-install.cmake, run after every other install
# rule, writes: the prefix, and each file with its SHA-256. Installing into a
# prefix again replaces that prefix's record; those of other prefixes stay.
# An install that stages files for something else records nothing: one under
# DESTDIR, and one with PI_INSTALL_UNRECORDED set in its environment, as
# cpack's are (packaging/source-date.cmake) and as the tools' own checks are.
# Nor does a prefix with a `;` in it, which CMake's list of the installed
# files cannot tell apart; the install warns of it.
#
# `cmake --build <build> --target uninstall` then removes every recorded
# install (uninstall.cmake): the files that still hold what was installed,
# never one outside its prefix, and the prefix's share/doc/montecarlo-pi
# folder once it is empty.

include(${CMAKE_CURRENT_LIST_DIR}/quoted-argument.cmake)
set(pi_install_records ${PROJECT_BINARY_DIR}/prefix-installs)
pi_quoted_argument(pi_records_argument "${pi_install_records}")
install(CODE "set(pi_install_records ${pi_records_argument})")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/record-install.cmake)
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DRECORDS=${pi_install_records} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  COMMENT "Removing the prefix installs recorded in ${pi_install_records}" VERBATIM)
