#pragma once
// Where the unwinder finds each frame's unwind tables, as dyld's
// _dyld_find_unwind_sections tells libSystem's: for the program's code, its
// __TEXT,__unwind_info (compact unwind, with DWARF's __TEXT,__eh_frame where
// an entry says so) and its header, from which compact unwind counts its
// functions' offsets; for the loader's own code, the unwinder's level-1
// functions among it, the loader's .eh_frame (DWARF alone). An address in
// neither has none, as code dyld does not know has none on a Mac.

#include "image.hpp"

namespace macho {

// Takes the program's tables. Runs once, before the program is entered.
void install_unwind_sections(const image& program);

}  // namespace macho
