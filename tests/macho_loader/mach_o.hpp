/*
 * Gives names to the numbers and record layouts that the loader matches against a program's bytes.
 * The structs are copied straight from the file, so field order and widths must stay exactly as
 * they are, with no padding added. A command starts with load_command's two fields, which tell a
 * reader which larger struct to copy; the opcode constants serve for decoding the streams that
 * dyld_info_command locates.
 */
#pragma once
// The parts of the Mach-O format that the loader reads, as Apple's
// <mach-o/loader.h> declares them: a 64-bit executable's header, its load
// commands, and the thread-local descriptors that dyld fills in.

#include <cstdint>

namespace macho {

// A file of the other byte order reads as 0xcffaedfe and so fails the comparison.
inline constexpr std::uint32_t magic_64 = 0xfeedfacf;
inline constexpr std::uint32_t cpu_type_x86_64 = 0x01000007;
inline constexpr std::uint32_t cpu_type_arm64 = 0x0100000c;
inline constexpr std::uint32_t file_type_execute = 0x2;
inline constexpr std::uint32_t flag_pie = 0x200000;

struct header_64 {
    std::uint32_t magic;
    std::uint32_t cpu_type;
    std::uint32_t cpu_subtype;
    std::uint32_t file_type;
    std::uint32_t command_count;
    std::uint32_t commands_size;
    std::uint32_t flags;
    std::uint32_t reserved;
};

// Part of the command number, so comparisons use the whole value: 0x18 with this bit is
// 0x80000018.
inline constexpr std::uint32_t required_by_dyld = 0x80000000;
inline constexpr std::uint32_t lc_segment_64 = 0x19;
inline constexpr std::uint32_t lc_load_dylib = 0xc;
inline constexpr std::uint32_t lc_load_weak_dylib = 0x18 | required_by_dyld;
inline constexpr std::uint32_t lc_reexport_dylib = 0x1f | required_by_dyld;
inline constexpr std::uint32_t lc_load_upward_dylib = 0x23 | required_by_dyld;
inline constexpr std::uint32_t lc_dyld_info = 0x22;
inline constexpr std::uint32_t lc_dyld_info_only = 0x22 | required_by_dyld;
inline constexpr std::uint32_t lc_main = 0x28 | required_by_dyld;
inline constexpr std::uint32_t lc_dyld_chained_fixups = 0x34 | required_by_dyld;

// The size counts the whole command, these 8 bytes and trailing data included, so adding it leads
// to the next command.
struct load_command {
    std::uint32_t command;
    std::uint32_t size;
};

// 72 bytes, followed inside the same command by section_count section_64 records of 80 bytes each.
struct segment_command_64 {
    std::uint32_t command;
    std::uint32_t size;
    // A name of 16 characters has no terminating null, so reads need a length limit.
    char name[16];
    std::uint64_t vm_address;
    std::uint64_t vm_size;
    std::uint64_t file_offset;
    std::uint64_t file_size;
    std::int32_t max_protection;
    std::int32_t initial_protection;
    std::uint32_t section_count;
    std::uint32_t flags;
};

struct section_64 {
    char name[16];
    char segment_name[16];
    std::uint64_t address;
    std::uint64_t size;
    std::uint32_t offset;
    // The field holds the exponent: 3 means 8-byte alignment.
    std::uint32_t alignment;  // a power of two
    std::uint32_t relocations_offset;
    std::uint32_t relocation_count;
    std::uint32_t flags;
    std::uint32_t reserved1;
    std::uint32_t reserved2;
    std::uint32_t reserved3;
};

inline constexpr std::uint32_t section_type_mask = 0xff;
inline constexpr std::uint32_t s_zerofill = 0x1;
inline constexpr std::uint32_t s_mod_init_func_pointers = 0x9;
inline constexpr std::uint32_t s_mod_term_func_pointers = 0xa;
// Entries are 4-byte offsets from the image's header and need no rebase, unlike the 8-byte
// pointers of s_mod_init_func_pointers.
inline constexpr std::uint32_t s_init_func_offsets = 0x16;
inline constexpr std::uint32_t s_thread_local_regular = 0x11;
inline constexpr std::uint32_t s_thread_local_zerofill = 0x12;
inline constexpr std::uint32_t s_thread_local_variables = 0x13;
inline constexpr std::uint32_t s_thread_local_init_function_pointers = 0x15;

// The name lies in the command after these fields and must end before the command does.
struct dylib_command {
    std::uint32_t command;
    std::uint32_t size;
    std::uint32_t name_offset;  // from the command's start
    std::uint32_t timestamp;
    std::uint32_t current_version;
    std::uint32_t compatibility_version;
};

struct dyld_info_command {
    std::uint32_t command;
    std::uint32_t size;
    std::uint32_t rebase_offset;
    std::uint32_t rebase_size;
    std::uint32_t bind_offset;
    std::uint32_t bind_size;
    std::uint32_t weak_bind_offset;
    std::uint32_t weak_bind_size;
    std::uint32_t lazy_bind_offset;
    std::uint32_t lazy_bind_size;
    std::uint32_t export_offset;
    std::uint32_t export_size;
};

struct entry_point_command {
    std::uint32_t command;
    std::uint32_t size;
    std::uint64_t entry_offset;  // from the start of __TEXT
    std::uint64_t stack_size;
};

// dyld's opcodes for the rebase and bind streams.
inline constexpr std::uint8_t opcode_mask = 0xf0;
// The low half holds a small operand: 0x53 is rebase_do_rebase_imm_times with a count of 3.
inline constexpr std::uint8_t immediate_mask = 0x0f;

inline constexpr std::uint8_t rebase_done = 0x00;
inline constexpr std::uint8_t rebase_set_type_imm = 0x10;
// The immediate is the index among segment commands, which counts __PAGEZERO, though
// image::segments() leaves that one out.
inline constexpr std::uint8_t rebase_set_segment_and_offset_uleb = 0x20;
inline constexpr std::uint8_t rebase_add_address_uleb = 0x30;
// Scaled by the pointer size: 0x43 advances 24 bytes.
inline constexpr std::uint8_t rebase_add_address_imm_scaled = 0x40;
inline constexpr std::uint8_t rebase_do_rebase_imm_times = 0x50;
inline constexpr std::uint8_t rebase_do_rebase_uleb_times = 0x60;
inline constexpr std::uint8_t rebase_do_rebase_add_address_uleb = 0x70;
inline constexpr std::uint8_t rebase_do_rebase_uleb_times_skipping_uleb = 0x80;
inline constexpr std::uint8_t rebase_type_pointer = 1;

// In the lazy stream this ends one entry, and more may follow.
inline constexpr std::uint8_t bind_done = 0x00;
inline constexpr std::uint8_t bind_set_dylib_ordinal_imm = 0x10;
inline constexpr std::uint8_t bind_set_dylib_ordinal_uleb = 0x20;
// The immediate is sign-extended: 0x3e means ordinal -2.
inline constexpr std::uint8_t bind_set_dylib_special_imm = 0x30;
inline constexpr std::uint8_t bind_set_symbol_trailing_flags_imm = 0x40;
inline constexpr std::uint8_t bind_set_type_imm = 0x50;
inline constexpr std::uint8_t bind_set_addend_sleb = 0x60;
inline constexpr std::uint8_t bind_set_segment_and_offset_uleb = 0x70;
inline constexpr std::uint8_t bind_add_address_uleb = 0x80;
inline constexpr std::uint8_t bind_do_bind = 0x90;
inline constexpr std::uint8_t bind_do_bind_add_address_uleb = 0xa0;
// Binds, then moves past the pointer and the scaled immediate: 0xb2 advances 8 + 2 * 8 = 24 bytes.
inline constexpr std::uint8_t bind_do_bind_add_address_imm_scaled = 0xb0;
inline constexpr std::uint8_t bind_do_bind_uleb_times_skipping_uleb = 0xc0;
inline constexpr std::uint8_t bind_type_pointer = 1;
inline constexpr std::uint8_t bind_symbol_weak_import = 0x1;

// A thread-local variable's descriptor (__thread_vars): code calls `thunk`
// with the descriptor's address and gets the variable's address in this
// thread. The linker points `thunk` at _tlv_bootstrap; dyld replaces it.
struct tlv_descriptor {
    // Must stay the first field, because compiled code calls through the descriptor's first word.
    void* (*thunk)(tlv_descriptor*);
    unsigned long key;
    unsigned long offset;  // into the thread's block
};

}  // namespace macho
