#pragma once
// Matchers for regular expressions that read the same on every system:
// ECMAScript, as std::regex has it, where "." matches anything but a line
// break. GoogleTest's own regex matchers take POSIX expressions on Linux and
// a far smaller syntax on Windows, with no brackets, groups or alternatives.

#include <gmock/gmock.h>

#include <regex>
#include <string>

namespace pi_test {

// The whole text matches `pattern`.
MATCHER_P(MatchesPattern, pattern, std::string(negation ? "doesn't match " : "matches ") + "/" + pattern + "/") {
    return std::regex_match(std::string(arg), std::regex(pattern));
}

// Some part of the text matches `pattern`.
MATCHER_P(ContainsPattern, pattern, std::string(negation ? "doesn't contain " : "contains ") + "/" + pattern + "/") {
    return std::regex_search(std::string(arg), std::regex(pattern));
}

}  // namespace pi_test
