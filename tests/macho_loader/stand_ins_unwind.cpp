// The unwinder's stand-ins. libSystem's unwinder is LLVM's libunwind, and
// the loader carries the same library (unwinder/, built in
// CMakeLists.txt as macOS's: compact unwind first, DWARF where an entry
// says so, the tables found through _dyld_find_unwind_sections), with its
// level-1 functions renamed (unwinder/macos_names.h) so that they stay
// apart from the loader's own unwinder. A throw in the program is carried
// by it from the program's __cxa_throw through the program's frames, each
// frame's personality and landing pads the program's own, to its catch.
#include <elf.h>
#include <link.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "stand_ins.hpp"
#include "unwind_sections.hpp"

// libunwind's declarations, under the names the loader gives them.
// clang-format off
#include "unwinder/macos_names.h"
#include <unwind.h>
// clang-format on

namespace macho {
namespace {

// The code of one image and its tables, as dyld answers for it.
struct code_tables {
    std::uintptr_t begin = 0, end = 0;
    const void* header = nullptr;
    std::span<const std::byte> eh_frame, unwind_info;
    bool holds(std::uintptr_t address) const noexcept { return address >= begin && address < end; }
};

code_tables program_tables;  // set once, before the program runs

std::span<const std::byte> section_of(const image& program, const char* segment, const char* name) {
    for (const section_64& section : program.sections())
        if (std::strncmp(section.segment_name, segment, sizeof section.segment_name) == 0 &&
            std::strncmp(section.name, name, sizeof section.name) == 0 && section.size != 0)
            return {program.at(section.address, section.size), section.size};
    return {};
}

// .eh_frame_hdr begins: version 1, eh_frame_ptr's encoding, two more
// encodings, then eh_frame_ptr; GNU ld writes it pc-relative, 4 bytes signed.
constexpr unsigned char pe_pcrel_sdata4 = 0x1b;
std::optional<std::uintptr_t> eh_frame_of(const unsigned char* header) noexcept {
    if (header[0] != 1 || header[1] != pe_pcrel_sdata4) return std::nullopt;
    std::int32_t offset;
    std::memcpy(&offset, header + 4, sizeof offset);
    return reinterpret_cast<std::uintptr_t>(header + 4) + offset;
}

// The loader's own code: its executable segment and its .eh_frame, which
// runs to the end of the segment that holds it (a zero length ends it
// before then).
int find_loader_tables(dl_phdr_info* info, std::size_t, void* found) {
    auto& tables = *static_cast<code_tables*>(found);
    std::optional<std::uintptr_t> eh_frame;
    for (const Elf64_Phdr& header : std::span(info->dlpi_phdr, info->dlpi_phnum)) {
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            tables.begin = start;
            tables.end = start + header.p_memsz;
            tables.header = reinterpret_cast<const void*>(start);
        } else if (header.p_type == PT_GNU_EH_FRAME) {
            eh_frame = eh_frame_of(reinterpret_cast<const unsigned char*>(start));
        }
    }
    if (!eh_frame) return 0;
    for (const Elf64_Phdr& header : std::span(info->dlpi_phdr, info->dlpi_phnum)) {
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        if (header.p_type == PT_LOAD && *eh_frame >= start && *eh_frame < start + header.p_memsz)
            tables.eh_frame = {reinterpret_cast<const std::byte*>(*eh_frame), start + header.p_memsz - *eh_frame};
    }
    return 1;
}

const code_tables& loader_tables() {
    static const code_tables found = [] {
        code_tables tables;
        dl_iterate_phdr(find_loader_tables, &tables);
        if (tables.eh_frame.empty()) detail::cannot("a throw: the loader's own code has no .eh_frame to unwind");
        return tables;
    }();
    return found;
}

}  // namespace

void install_unwind_sections(const image& program) {
    for (const segment& seg : program.segments()) {
        if (seg.name != "__TEXT") continue;
        program_tables.begin = reinterpret_cast<std::uintptr_t>(program.at(seg.vm_address, seg.vm_size));
        program_tables.end = program_tables.begin + seg.vm_size;
        program_tables.header = program.at(seg.vm_address);
    }
    program_tables.eh_frame = section_of(program, "__TEXT", "__eh_frame");
    program_tables.unwind_info = section_of(program, "__TEXT", "__unwind_info");
}

namespace {

const stand_in stand_ins[] = {
    {"__Unwind_DeleteException", reinterpret_cast<const void*>(&macos_Unwind_DeleteException)},
    {"__Unwind_GetIP", reinterpret_cast<const void*>(&macos_Unwind_GetIP)},
    {"__Unwind_GetLanguageSpecificData", reinterpret_cast<const void*>(&macos_Unwind_GetLanguageSpecificData)},
    {"__Unwind_GetRegionStart", reinterpret_cast<const void*>(&macos_Unwind_GetRegionStart)},
    {"__Unwind_RaiseException", reinterpret_cast<const void*>(&macos_Unwind_RaiseException)},
    {"__Unwind_Resume", reinterpret_cast<const void*>(&macos_Unwind_Resume)},
    {"__Unwind_SetGR", reinterpret_cast<const void*>(&macos_Unwind_SetGR)},
    {"__Unwind_SetIP", reinterpret_cast<const void*>(&macos_Unwind_SetIP)},
};

}  // namespace

std::span<const stand_in> detail::unwind_stand_ins() noexcept { return stand_ins; }

}  // namespace macho

// What libunwind, built as macOS's, asks of dyld.
struct mach_header;
struct dyld_unwind_sections {
    const mach_header* mh;
    const void* dwarf_section;
    std::uintptr_t dwarf_section_length;
    const void* compact_unwind_section;
    std::uintptr_t compact_unwind_section_length;
};

extern "C" bool _dyld_find_unwind_sections(void* address, dyld_unwind_sections* found) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const macho::code_tables* tables = nullptr;
    if (macho::program_tables.holds(at))
        tables = &macho::program_tables;
    else if (macho::loader_tables().holds(at))
        tables = &macho::loader_tables();
    else
        return false;
    *found = {static_cast<const mach_header*>(tables->header), tables->eh_frame.data(), tables->eh_frame.size(),
              tables->unwind_info.data(), tables->unwind_info.size()};
    return true;
}

// The program is the only image and is never unloaded: nothing to tell.
extern "C" void _dyld_register_func_for_remove_image(void (*)(const mach_header*, std::intptr_t)) {}
