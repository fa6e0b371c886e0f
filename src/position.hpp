#pragma once
// position: a place in the program's source, as file, line and column.
//
// Written as the last parameter of a check, `position at = {}`, it captures
// the place of the call that uses the default, so a failure names the line
// that made the check, not the check's own code. File names are relative to
// the project root; the build maps its absolute source path away.
//
// GCC takes the place from std::source_location; Clang 14 with libstdc++ has
// no std::source_location, and takes it from the builtins that std::source_
// location is made of.

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace pi {

struct position {
    const char* file;
    std::uint_least32_t line;
    std::uint_least32_t column;

#if defined(__cpp_lib_source_location)
    constexpr position(std::source_location at = std::source_location::current()) noexcept
        : file{at.file_name()}, line{at.line()}, column{at.column()} {}
#else
    constexpr position(const char* file_name = __builtin_FILE(), std::uint_least32_t line_number = __builtin_LINE(),
                       std::uint_least32_t column_number = __builtin_COLUMN()) noexcept
        : file{file_name}, line{line_number}, column{column_number} {}
#endif
};

}  // namespace pi
