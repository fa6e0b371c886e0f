#pragma once
// The POSIX side of tests/os/standard_output.hpp, for the POSIX systems'
// own tests too.

#include "os/standard_output.hpp"

namespace pi_test {

// Prints the line of 3.5 with standard output made `descriptor` for the
// call, or closed for -1, and standard error captured; `read` stays empty.
print_outcome print_to_descriptor(int descriptor);

}  // namespace pi_test
