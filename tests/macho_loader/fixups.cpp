/*
 * Applies a loaded program's rebase and bind opcodes to its memory, so that its pointers suit the
 * address it was loaded at and the symbols it imports. apply_fixups finds the dyld info command
 * and runs three streams from it: rebase, bind and lazy bind. Each run pairs an opcode_stream,
 * which decodes opcodes and operands, with a fixup_place, which holds the address to patch next
 * and moves on after each patch. The interpreters supply only the new pointer value, as a lambda.
 * Whatever the decoding refuses is thrown as load_error, which can leave earlier fixups already
 * written.
 */
#include "fixups.hpp"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace macho {
namespace {

// A stream of opcodes and their operands.
class opcode_stream {
public:
    explicit opcode_stream(std::span<const std::byte> bytes) : bytes_(bytes) {}
    bool done() const noexcept { return at_ >= bytes_.size(); }
    std::uint8_t byte() { return std::to_integer<std::uint8_t>(next()); }
    // Seven bits a byte, lowest group first, with the top bit set on every byte but the last: 0x88
    // 0x02 gives 8 + (2 << 7) = 264.
    std::uint64_t uleb() {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t b = byte();
            // A shift by 64 or more would be undefined, so further groups are dropped, yet their
            // bytes are still consumed to keep the stream in step.
            if (shift < 64) value |= std::uint64_t{b & 0x7fu} << shift;
            if ((b & 0x80) == 0) return value;
        }
    }
    std::int64_t sleb() {
        std::int64_t value = 0;
        unsigned shift = 0;
        std::uint8_t b = 0;
        do {
            b = byte();
            if (shift < 64) value |= static_cast<std::int64_t>(std::uint64_t{b & 0x7fu} << shift);
            shift += 7;
        } while ((b & 0x80) != 0);
        // Bit 0x40 of the last byte is the sign, copied into all the higher bits: the single byte
        // 0x78 gives 120 | -128 = -8.
        if (shift < 64 && (b & 0x40) != 0) value |= -(std::int64_t{1} << shift);
        return value;
    }
    // The view returned points into the stream's own bytes, so it lives only as long as they do.
    std::string_view name() {
        const auto* start = reinterpret_cast<const char*>(bytes_.data() + at_);
        const std::size_t length = strnlen(start, bytes_.size() - at_);
        // strnlen returns its limit when it meets no zero, so this equality means that the name is
        // unterminated.
        if (length == bytes_.size() - at_) throw load_error("a bind's symbol name runs past its stream");
        at_ += length + 1;
        return {start, length};
    }

private:
    std::byte next() {
        if (done()) throw load_error("a fixup stream ends inside an opcode");
        return bytes_[at_++];
    }
    std::span<const std::byte> bytes_;
    std::size_t at_ = 0;
};

// Where a stream's next fixup goes: an address in the segment that its last
// set-segment opcode named, whose end no fixup may pass.
class fixup_place {
public:
    explicit fixup_place(const image& program) : program_(program) {}

    // `offset` into the segment that `index` numbers; segments are numbered
    // as their commands stand, __PAGEZERO among them.
    void set(std::uint64_t index, std::uint64_t offset) {
        std::uint64_t seen = 0;
        for (const load_command* command : program_.commands()) {
            // The count rises only for segment commands, because the first test short-circuits:
            // index 1 means the second segment, whatever other commands stand between.
            if (command->command != lc_segment_64 || seen++ != index) continue;
            segment_command_64 seg;
            std::memcpy(&seg, command, sizeof seg);
            // Compared before the segment's address is added, so that a huge offset cannot wrap
            // round to a small address.
            if (offset >= seg.vm_size) throw load_error("a fixup past the end of its segment");
            address_ = seg.vm_address + offset;
            end_ = seg.vm_address + seg.vm_size;
            return;
        }
        throw load_error("a fixup in a segment that does not exist");
    }
    // Unsigned addition wraps, so an operand of 2^64 - 8 moves the place back by 8 bytes. The
    // segment's end is tested only when a pointer is about to be written, in fix.
    void advance(std::uint64_t bytes) noexcept { address_ += bytes; }

    // The pointer here becomes `fixed(pointer)`, and the place moves past it.
    template <class Fix>
    void fix(Fix fixed) {
        // The first test keeps the subtraction from wrapping. Before any set both ends are 0, so a
        // fixup that comes ahead of its segment is refused here as well.
        if (address_ > end_ || end_ - address_ < sizeof(std::uint64_t))
            throw load_error("a fixup past the end of its segment");
        std::byte* at = program_.at(address_, sizeof(std::uint64_t));
        std::uint64_t pointer;
        // Copied out and back, since nothing here guarantees that the place is aligned for a
        // 64-bit load.
        std::memcpy(&pointer, at, sizeof pointer);
        pointer = fixed(pointer);
        std::memcpy(at, &pointer, sizeof pointer);
        address_ += sizeof pointer;
    }
    // A count of fixups, each a skip past the one before (both streams'
    // _ULEB_TIMES_SKIPPING_ULEB opcodes, whose operands `stream` gives).
    template <class Fix>
    void fix_skipping(opcode_stream& stream, Fix fixed) {
        // The count comes first in the stream, then the skip, which is added to the 8 bytes that
        // fix itself moves. With count 3 and skip 8, the pointers at A, A + 16 and A + 32 are
        // fixed and the place ends at A + 48.
        const std::uint64_t count = stream.uleb();
        const std::uint64_t skip = stream.uleb();
        for (std::uint64_t i = 0; i < count; ++i) {
            fix(fixed);
            advance(skip);
        }
    }

private:
    const image& program_;
    std::uint64_t address_ = 0;
    std::uint64_t end_ = 0;
};

void rebase(const image& program, std::span<const std::byte> bytes) {
    opcode_stream stream(bytes);
    fixup_place place(program);
    // The slide is added to the pointer already stored, so running a rebase twice over one place
    // would move it twice.
    const auto slid = [&](std::uint64_t pointer) { return pointer + program.slide(); };
    while (!stream.done()) {
        const std::uint8_t op = stream.byte();
        const std::uint8_t immediate = op & immediate_mask;
        switch (op & opcode_mask) {
            case rebase_done:
                // Bytes after this opcode are never read.
                return;
            case rebase_set_type_imm:
                if (immediate != rebase_type_pointer) throw load_error("a rebase of a type other than a pointer");
                break;
            case rebase_set_segment_and_offset_uleb:
                place.set(immediate, stream.uleb());
                break;
            case rebase_add_address_uleb:
                place.advance(stream.uleb());
                break;
            case rebase_add_address_imm_scaled:
                place.advance(immediate * sizeof(std::uint64_t));
                break;
            case rebase_do_rebase_imm_times:
                for (unsigned i = 0; i < immediate; ++i) place.fix(slid);
                break;
            case rebase_do_rebase_uleb_times:
                // The operand is read once, in the loop's initializer; a count of 0 fixes nothing.
                for (std::uint64_t i = stream.uleb(); i > 0; --i) place.fix(slid);
                break;
            case rebase_do_rebase_add_address_uleb:
                place.fix(slid);
                // This comes on top of the 8 bytes that fix has moved: an operand of 8 puts the
                // next fixup 16 bytes after this one.
                place.advance(stream.uleb());
                break;
            case rebase_do_rebase_uleb_times_skipping_uleb:
                place.fix_skipping(stream, slid);
                break;
            default:
                throw load_error("a rebase opcode the loader does not know");
        }
    }
}

// The lazy stream's entries each end with a done; the others end at it.
void bind(const image& program, std::span<const std::byte> bytes, resolver resolve, bool lazy) {
    opcode_stream stream(bytes);
    fixup_place place(program);
    // The addend and the target outlast each fixup, and in the lazy stream each entry's done too,
    // until an opcode replaces them.
    std::int64_t addend = 0;
    const void* target = nullptr;
    // The pointer already in place is ignored, unlike in a rebase. A null target is refused only
    // when a fixup uses it, and a negative addend works through unsigned wrap-around.
    const auto bound = [&](std::uint64_t) {
        if (target == nullptr) throw load_error("a bind before its symbol");
        return std::uint64_t{reinterpret_cast<std::uintptr_t>(target)} + static_cast<std::uint64_t>(addend);
    };
    while (!stream.done()) {
        const std::uint8_t op = stream.byte();
        const std::uint8_t immediate = op & immediate_mask;
        switch (op & opcode_mask) {
            case bind_done:
                if (!lazy) return;
                break;
            case bind_set_dylib_ordinal_imm:
            case bind_set_dylib_special_imm:
                // One library, libSystem, is linked (checked at load); a special
                // ordinal (the program itself, a flat or weak lookup) resolves
                // the same way here.
                break;
            case bind_set_dylib_ordinal_uleb:
                // The ordinal is not used, but its bytes must be consumed, or they would be taken
                // for the next opcodes.
                stream.uleb();
                break;
            case bind_set_symbol_trailing_flags_imm:
                // Lazy symbols are resolved here too, while the fixups are applied, not at their
                // first call.
                target = resolve(stream.name());
                break;
            case bind_set_type_imm:
                if (immediate != bind_type_pointer) throw load_error("a bind of a type other than a pointer");
                break;
            case bind_set_addend_sleb:
                addend = stream.sleb();
                break;
            case bind_set_segment_and_offset_uleb:
                place.set(immediate, stream.uleb());
                break;
            case bind_add_address_uleb:
                place.advance(stream.uleb());
                break;
            case bind_do_bind:
                place.fix(bound);
                break;
            case bind_do_bind_add_address_uleb:
                place.fix(bound);
                place.advance(stream.uleb());
                break;
            case bind_do_bind_add_address_imm_scaled:
                place.fix(bound);
                place.advance(immediate * sizeof(std::uint64_t));
                break;
            case bind_do_bind_uleb_times_skipping_uleb:
                place.fix_skipping(stream, bound);
                break;
            default:
                throw load_error("a bind opcode the loader does not know");
        }
    }
}

}  // namespace

void apply_fixups(const image& program, resolver resolve) {
    bool found = false;
    for (const load_command* command : program.commands()) {
        if (command->command == lc_dyld_chained_fixups)
            throw load_error("chained fixups, which the loader does not apply");
        if (command->command != lc_dyld_info && command->command != lc_dyld_info_only) continue;
        dyld_info_command info;
        std::memcpy(&info, command, sizeof info);
        // Rebasing has to come before binding: were a place in both streams, the slide would
        // otherwise be added to an address already bound.
        rebase(program, program.file_bytes(info.rebase_offset, info.rebase_size));
        bind(program, program.file_bytes(info.bind_offset, info.bind_size), resolve, false);
        bind(program, program.file_bytes(info.lazy_bind_offset, info.lazy_bind_size), resolve, true);
        // Set by the command's presence alone, so a program whose streams are all empty still
        // passes.
        found = true;
    }
    if (!found) throw load_error("no LC_DYLD_INFO_ONLY: no fixups the loader can apply");
}

}  // namespace macho
