/*
 * Turns an executable file into a runnable copy in memory. The constructor goes over the load
 * commands twice: the first pass checks and records them, and the second copies segment bytes,
 * since the mapping's size and the slide are known only once every segment has been seen. Callers
 * then reach the mapping through at(), and protect() comes last, after the fixups have been
 * written.
 */
#include "image.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

namespace macho {
namespace {

#if defined(__x86_64__)
constexpr std::uint32_t host_cpu = cpu_type_x86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t host_cpu = cpu_type_arm64;
#else
#error "the loader runs Mach-O programs of x86-64 and 64-bit ARM only"
#endif

std::vector<std::byte> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw load_error(std::string("cannot open ") + path);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::byte> file(bytes.size());
    std::memcpy(file.data(), bytes.data(), bytes.size());
    return file;
}

// Copies a T out instead of casting, as the bytes need not be aligned for T; bytes beyond the T
// are ignored.
template <class T>
T read_at(std::span<const std::byte> bytes) {
    if (bytes.size() < sizeof(T)) throw load_error("a load command runs past the end of its space");
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

}  // namespace

image::image(const char* path) : file_(read_file(path)) {
    const auto header = read_at<header_64>(file_);
    if (header.magic != magic_64) throw load_error("not a 64-bit Mach-O file of this machine's byte order");
    if (header.cpu_type != host_cpu) throw load_error("a Mach-O file for another CPU");
    if (header.file_type != file_type_execute) throw load_error("not a Mach-O executable");
    if ((header.flags & flag_pie) == 0)
        throw load_error("not a position-independent executable, which the loader slides");

    const std::span<const std::byte> space = file_bytes(sizeof header, header.commands_size);
    std::size_t at_command = 0;
    for (std::uint32_t i = 0; i < header.command_count; ++i) {
        const auto command = read_at<load_command>(space.subspan(at_command));
        // A size of 0 would read the same command again, and one beyond the remaining space would
        // make the next subtraction wrap.
        if (command.size < sizeof command || command.size > space.size() - at_command)
            throw load_error("a load command of a size that does not fit");
        // These point into file_'s buffer, which must therefore never be resized; moving the
        // vector keeps the buffer and the pointers.
        commands_.push_back(reinterpret_cast<const load_command*>(space.data() + at_command));
        if (command.command == lc_segment_64) {
            const auto bytes = space.subspan(at_command, command.size);
            const auto seg = read_at<segment_command_64>(bytes);
            const std::string name(seg.name, strnlen(seg.name, sizeof seg.name));
            // Two sections need 72 + 2 * 80 = 232 bytes of command; a count that the command has
            // no room for ends in read_at's load_error.
            for (std::uint32_t s = 0; s < seg.section_count; ++s)
                sections_.push_back(read_at<section_64>(bytes.subspan(sizeof seg + s * sizeof(section_64))));
            // Leaving it out keeps its addresses out of the mapping, and makes a fixup into it an
            // address outside every segment.
            if (name != "__PAGEZERO") {
                file_bytes(seg.file_offset, seg.file_size);  // in the file
                if (seg.file_size > seg.vm_size) throw load_error("segment " + name + " has more file than memory");
                segments_.push_back({name, seg.vm_address, seg.vm_size, seg.initial_protection});
            }
        }
        at_command += command.size;
    }
    if (segments_.empty()) throw load_error("no segments to map");

    std::uint64_t start = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t end = 0;
    for (const segment& seg : segments_) {
        start = std::min(start, seg.vm_address);
        end = std::max(end, seg.vm_address + seg.vm_size);
    }
    // Segments at 0x100000000 (0x4000 bytes) and 0x100004000 (0x8000 bytes) give one mapping of
    // 0xc000 bytes, so distances between segments stay as linked.
    mapping_size_ = end - start;
    void* mapped = mmap(nullptr, mapping_size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw load_error("cannot map " + std::to_string(mapping_size_) + " bytes");
    mapping_ = static_cast<std::byte*>(mapped);
    // May wrap when the mapping lies below start; the unsigned addition in at() wraps back to the
    // right address.
    slide_ = reinterpret_cast<std::uintptr_t>(mapping_) - start;

    for (const load_command* command : commands_) {
        if (command->command != lc_segment_64) continue;
        const auto seg =
            read_at<segment_command_64>(std::span(reinterpret_cast<const std::byte*>(command), command->size));
        if (seg.vm_size == 0 || std::string_view(seg.name, strnlen(seg.name, sizeof seg.name)) == "__PAGEZERO")
            continue;
        const auto bytes = file_bytes(seg.file_offset, seg.file_size);
        // Only file_size bytes are copied; the rest of vm_size keeps the zeros of the anonymous
        // mapping.
        std::memcpy(at(seg.vm_address, seg.vm_size), bytes.data(), bytes.size());
    }
    // Zero-fill sections take no bytes of the file, though their segment's
    // bytes may cover them.
    for (const section_64& section : sections_) {
        const std::uint32_t type = section.flags & section_type_mask;
        if (type == s_zerofill || type == s_thread_local_zerofill)
            std::memset(at(section.address, section.size), 0, section.size);
    }
}

// The source's null mapping_ keeps its destructor from unmapping what this image now owns.
image::image(image&& other) noexcept
    : file_(std::move(other.file_)),
      segments_(std::move(other.segments_)),
      sections_(std::move(other.sections_)),
      commands_(std::move(other.commands_)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapping_size_(other.mapping_size_),
      slide_(other.slide_) {}

image::~image() {
    if (mapping_ != nullptr) munmap(mapping_, mapping_size_);
}

std::span<const std::byte> image::file_bytes(std::uint64_t offset, std::uint64_t size) const {
    // Subtracting after the first test avoids offset + size, which could overflow and pass.
    if (offset > file_.size() || size > file_.size() - offset) throw load_error("a range past the end of the file");
    return std::span(file_).subspan(offset, size);
}

std::byte* image::at(std::uint64_t vm_address, std::size_t size) const {
    for (const segment& seg : segments_) {
        // The whole range must lie in one segment: 8 bytes in a segment of 0x100 may start at
        // offset 0xf8 at most. Testing size first keeps the subtraction from wrapping.
        if (vm_address >= seg.vm_address && size <= seg.vm_size && vm_address - seg.vm_address <= seg.vm_size - size)
            return reinterpret_cast<std::byte*>(vm_address + slide_);
    }
    throw load_error("an address outside every segment");
}

// After this a write to a segment without PROT_WRITE faults, so fixups and other changes must be
// done before.
void image::protect() const {
    for (const segment& seg : segments_) {
        if (mprotect(at(seg.vm_address, seg.vm_size), seg.vm_size,
                     seg.protection & (PROT_READ | PROT_WRITE | PROT_EXEC)) != 0)
            throw load_error("cannot protect segment " + seg.name);
    }
}

}  // namespace macho
