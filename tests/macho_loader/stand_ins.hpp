#pragma once
// libSystem as the program sees it: each import the loader knows, bound to a
// stand-in that does here what macOS's does. The stand-ins are glibc's own
// functions where the two systems' ABIs agree, and translations where they
// differ: the layout of pthread's objects and their initialisers, flag and
// name numbers, errno numbers (through the program's own errno, ___error),
// and on 64-bit ARM the variadic calls, whose arguments Apple's ABI passes
// on the stack. What a stand-in cannot do as macOS does ends the run with
// status 125 and a line that says what, never a wrong answer.

#include <cstdint>
#include <span>
#include <string_view>

namespace macho {

struct stand_in {
    std::string_view name;  // as the program imports it, with Mach-O's leading underscore
    const void* address;
};

// The import's stand-in; an import the loader does not know is a
// load_error that names it.
const void* stand_in_for(std::string_view name);

// A macOS version as Mach-O and dyld write it: xxxx.yy.zz in nibbles.
constexpr std::uint32_t macos_version(std::uint32_t major, std::uint32_t minor, std::uint32_t patch = 0) noexcept {
    return major << 16 | minor << 8 | patch;
}

// Facts that stand-ins answer with, set before the program runs.
struct program_facts {
    std::uint32_t macos;  // the version the loader stands for (main.cpp)
};
void set_program_facts(program_facts facts) noexcept;

namespace detail {
// Ends the run: a call that the loader cannot make as macOS would.
[[noreturn]] void cannot(const char* what) noexcept;
// The program's errno (macOS's numbers), per thread.
int* macos_errno() noexcept;
// Sets the program's errno from glibc's, where the call set one (glibc's
// errno cleared before it).
void pass_errno() noexcept;
// The stand-ins of pthread (stand_ins_threads.cpp), of the unwinder
// (stand_ins_unwind.cpp) and of the rest (stand_ins_system.cpp).
std::span<const stand_in> thread_stand_ins() noexcept;
std::span<const stand_in> unwind_stand_ins() noexcept;
std::span<const stand_in> system_stand_ins() noexcept;
// Where the environment's MACHO_LOADER_STACKS names a folder, writes to
// FOLDER/stacks.PID how deep each thread's stack from the loader went, a
// line "USED of SIZE" a thread, in bytes below the stack pointer its start
// routine was called with (stand_ins_threads.cpp). Called as the process
// ends (exit, _Exit, a call the loader cannot make), once; for a process
// with no such thread, writes nothing.
void report_stack_use() noexcept;
}  // namespace detail

}  // namespace macho
