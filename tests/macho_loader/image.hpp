#pragma once
// A Mach-O executable of this machine's CPU, mapped as dyld maps one: every
// segment but __PAGEZERO at one slide from its linked address, its bytes
// from the file and the rest zero, writable until protect() gives each
// segment its own protection. The image owns the mapping.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "mach_o.hpp"

namespace macho {

// Why a program cannot be loaded; the loader reports it and runs nothing.
struct load_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct segment {
    std::string name;
    std::uint64_t vm_address;
    std::uint64_t vm_size;
    int protection;  // PROT_* bits, which Mach-O's VM_PROT_* share
};

class image {
public:
    explicit image(const char* path);
    image(image&& other) noexcept;
    image& operator=(image&&) = delete;
    ~image();

    // The file's bytes at `offset`, `size` of them; a range past the end of
    // the file is a load_error.
    std::span<const std::byte> file_bytes(std::uint64_t offset, std::uint64_t size) const;
    // Where the linked address `vm_address` is mapped; an address outside
    // every segment (a bad fixup) is a load_error.
    std::byte* at(std::uint64_t vm_address, std::size_t size = 1) const;
    std::uint64_t slide() const noexcept { return slide_; }

    const std::vector<segment>& segments() const noexcept { return segments_; }
    const std::vector<section_64>& sections() const noexcept { return sections_; }
    // The load commands, each as it stands in the file.
    const std::vector<const load_command*>& commands() const noexcept { return commands_; }

    void protect() const;

private:
    std::vector<std::byte> file_;
    std::vector<segment> segments_;
    std::vector<section_64> sections_;
    std::vector<const load_command*> commands_;
    std::byte* mapping_ = nullptr;
    std::size_t mapping_size_ = 0;
    std::uint64_t slide_ = 0;
};

}  // namespace macho
