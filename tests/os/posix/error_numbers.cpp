// The whole-program cases expect each error's number as this system gives
// it (tests/whole_program/program_test.sh, the system's row of its table of
// error texts): each is held here to the system's own headers, at compile
// time, so that a row for a system whose program cases are not run here
// (macOS) is still checked by every build for it. The build writes the
// checks from the row (tests/CMakeLists.txt).
#include "error_numbers.inc"  // <cerrno>, then the checks
