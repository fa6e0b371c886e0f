// The whole-program cases expect each error's number as this system gives
// it (the system's rows of tests/whole_program/error_texts.txt): each is
// held here to the system's own headers, at compile time, so that the rows
// of a system whose program cases are not run here (macOS) are still
// checked by every build for it. The build writes the checks from the rows
// (tests/CMakeLists.txt).
#include "error_numbers.inc"  // <cerrno>, then the checks
