#pragma once
// The fixups of LC_DYLD_INFO(_ONLY), applied as dyld applies them: every
// rebase adds the image's slide to a pointer; every bind, lazy ones too (a
// program run here binds everything at load), writes the address of the
// import's stand-in plus the bind's addend. The weak binds are left out:
// they let another image override a weak definition, and the program is
// the only image. A program with chained fixups, or an opcode or a pointer
// type that is not a 64-bit program's, is a load_error.

#include <string_view>

#include "image.hpp"

namespace macho {

// The address that an import stands for; a name it does not know is a
// load_error, which names the import.
using resolver = const void* (*)(std::string_view name);

void apply_fixups(const image& program, resolver resolve);

}  // namespace macho
