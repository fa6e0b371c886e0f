#pragma once
// print_line() with standard output made, for the call, one of a few kinds
// of stream, as each family of systems makes them:
// tests/os/posix/standard_output.cpp, tests/os/windows/standard_output.cpp.
// The tests of the line are the same on both.

#include <string>

namespace pi_test {

enum class standard_output {
    pipe,                 // a pipe whose reader reads what came
    pipe_without_reader,  // a pipe whose reader has gone
    none,                 // no standard output at all
};

struct print_outcome {
    bool failed;         // print_line() failed the thread
    std::string report;  // what it wrote to standard error
    std::string read;    // what the pipe's reader got
};

// Prints the line of 3.5 to `target`, with standard error captured.
print_outcome print_to(standard_output target);

// This system's error for a pipe whose reader has gone, as a pattern.
extern const char* const reader_gone_error;

}  // namespace pi_test
