// macho-loader: runs a macOS command-line program of this machine's CPU on
// Linux, for the tests of the macOS builds.
//
//     macho-loader [--blocks-8-past-16] PROGRAM [ARGUMENT...]
//
// It maps PROGRAM (image.hpp), applies its rebases and binds, each import
// bound to a stand-in for libSystem's (fixups.hpp, stand_ins.hpp), runs its
// thread-local variables with each thread's block from malloc as dyld
// places it, or with --blocks-8-past-16 always 8 bytes past a 16-byte
// boundary (thread_locals.hpp), and calls its LC_MAIN entry with the
// arguments from PROGRAM on and the environment. The program's main
// returns its exit status, which the loader exits with, as libSystem's
// start does; a program the loader cannot load, or a call it cannot make as
// macOS would, ends the run with status 125 and a line on stderr that says
// why. The program's initialisers run before its entry, as dyld runs them.
//
// The stand-ins answer as one macOS version: the oldest that PROGRAM runs
// on (its LC_BUILD_VERSION's minos), or the one that the environment's
// PI_LOADER_MACOS names (12.0, 13.3.1), which the test presets set; never
// one older than the minos, on which dyld would not run PROGRAM.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixups.hpp"
#include "image.hpp"
#include "mach_o.hpp"
#include "stand_ins.hpp"
#include "thread_locals.hpp"
#include "unwind_sections.hpp"

extern char** environ;

namespace {

constexpr int load_failed = 125;
constexpr std::uint32_t lc_build_version = 0x32;

using entry_point = int (*)(int, char**, char**, char**);
// dyld passes a fifth argument too, its ProgramVars, which the loader has
// not: null.
using initializer = void (*)(int, char**, char**, char**, const void*);

struct loaded {
    macho::image program;
    std::vector<initializer> initializers;  // in the order dyld calls them
    entry_point entry;
};

// The program's one library must be libSystem, whose imports the loader
// stands in for.
void check_libraries(const macho::image& program) {
    for (const macho::load_command* command : program.commands()) {
        const std::uint32_t kind = command->command;
        if (kind != macho::lc_load_dylib && kind != macho::lc_load_weak_dylib && kind != macho::lc_reexport_dylib &&
            kind != macho::lc_load_upward_dylib)
            continue;
        macho::dylib_command dylib;
        std::memcpy(&dylib, command, sizeof dylib);
        const auto* name = reinterpret_cast<const char*>(command) + dylib.name_offset;
        if (dylib.name_offset >= command->size ||
            strnlen(name, command->size - dylib.name_offset) == command->size - dylib.name_offset)
            throw macho::load_error("a library command without a name");
        if (std::strcmp(name, "/usr/lib/libSystem.B.dylib") != 0)
            throw macho::load_error(std::string("the program links ") + name +
                                    ", which the loader does not stand in for");
    }
}

std::uint32_t minimum_macos(const macho::image& program) {
    for (const macho::load_command* command : program.commands()) {
        if (command->command != lc_build_version) continue;
        std::uint32_t fields[4];  // command, size, platform, minos
        std::memcpy(fields, command, sizeof fields);
        return fields[3];
    }
    throw macho::load_error("no LC_BUILD_VERSION, which gives the oldest macOS the program runs on");
}

// MAJOR.MINOR or MAJOR.MINOR.PATCH, or nothing.
std::optional<std::uint32_t> parsed_version(std::string_view text) {
    constexpr std::uint32_t limits[3] = {0xffff, 0xff, 0xff};
    std::uint32_t parts[3] = {};
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    for (std::size_t part = 0; part < 3; ++part) {
        const auto [next, error] = std::from_chars(at, end, parts[part]);
        if (error != std::errc{} || parts[part] > limits[part]) return std::nullopt;
        if (next == end && part > 0) return macho::macos_version(parts[0], parts[1], parts[2]);
        if (next == end || *next != '.') return std::nullopt;
        at = next + 1;
    }
    return std::nullopt;
}

std::string version_text(std::uint32_t version) {
    std::string text = std::to_string(version >> 16) + '.' + std::to_string(version >> 8 & 0xff);
    if ((version & 0xff) != 0) text += '.' + std::to_string(version & 0xff);
    return text;
}

macho::program_facts facts_of(const macho::image& program) {
    const std::uint32_t oldest = minimum_macos(program);
    const char* asked = std::getenv("PI_LOADER_MACOS");
    if (asked == nullptr || *asked == '\0') return {.macos = oldest};
    const std::optional<std::uint32_t> version = parsed_version(asked);
    if (!version)
        throw macho::load_error(std::string("PI_LOADER_MACOS is '") + asked + "', not a macOS version such as 12.0");
    if (*version < oldest)
        throw macho::load_error("the program runs from macOS " + version_text(oldest) + " on, not on the " +
                                version_text(*version) + " of PI_LOADER_MACOS");
    return {.macos = *version};
}

entry_point entry_of(const macho::image& program) {
    std::uint64_t text = 0;
    bool found_text = false;
    for (const macho::segment& seg : program.segments()) {
        if (seg.name == "__TEXT") {
            text = seg.vm_address;
            found_text = true;
        }
    }
    for (const macho::load_command* command : program.commands()) {
        if (command->command != macho::lc_main) continue;
        if (!found_text) throw macho::load_error("no __TEXT segment for LC_MAIN's entry");
        macho::entry_point_command main_command;
        std::memcpy(&main_command, command, sizeof main_command);
        return reinterpret_cast<entry_point>(program.at(text + main_command.entry_offset));
    }
    throw macho::load_error("no LC_MAIN");
}

// The program's initialisers (C++'s static constructors among them), as
// pointers or as offsets from its header, in the order of their sections.
std::vector<initializer> initializers_of(const macho::image& program) {
    std::uint64_t header = 0;
    for (const macho::segment& seg : program.segments())
        if (seg.name == "__TEXT") header = seg.vm_address;
    std::vector<initializer> found;
    for (const macho::section_64& section : program.sections()) {
        const std::uint32_t type = section.flags & macho::section_type_mask;
        if (type == macho::s_mod_term_func_pointers && section.size != 0)
            throw macho::load_error("termination functions, which the loader does not call");
        if (type == macho::s_mod_init_func_pointers) {
            for (std::uint64_t at = 0; at + sizeof(std::uint64_t) <= section.size; at += sizeof(std::uint64_t)) {
                std::uint64_t pointer;
                std::memcpy(&pointer, program.at(section.address + at, sizeof pointer), sizeof pointer);
                found.push_back(reinterpret_cast<initializer>(pointer));  // rebased already
            }
        } else if (type == macho::s_init_func_offsets) {
            for (std::uint64_t at = 0; at + sizeof(std::uint32_t) <= section.size; at += sizeof(std::uint32_t)) {
                std::uint32_t offset;
                std::memcpy(&offset, program.at(section.address + at, sizeof offset), sizeof offset);
                found.push_back(reinterpret_cast<initializer>(program.at(header + offset)));
            }
        }
    }
    return found;
}

loaded load(const char* path, macho::block_placement placement) {
    macho::image program(path);
    check_libraries(program);
    macho::apply_fixups(program, macho::stand_in_for);
    macho::install_thread_locals(program, placement);
    macho::install_unwind_sections(program);
    macho::set_program_facts(facts_of(program));
    const entry_point entry = entry_of(program);
    std::vector<initializer> initializers = initializers_of(program);
    program.protect();
    return {std::move(program), std::move(initializers), entry};
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    auto placement = macho::block_placement::from_malloc;
    if (first < argc && std::strcmp(argv[first], "--blocks-8-past-16") == 0) {
        placement = macho::block_placement::eight_past_sixteen;
        ++first;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: macho-loader [--blocks-8-past-16] PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    try {
        const loaded run = load(argv[first], placement);
        char* apple[] = {nullptr};
        for (const initializer call : run.initializers) call(argc - first, argv + first, environ, apple, nullptr);
        std::exit(run.entry(argc - first, argv + first, environ, apple));
    } catch (const macho::load_error& error) {
        std::fprintf(stderr, "macho-loader: %s: %s\n", argv[first], error.what());
        return load_failed;
    }
}
