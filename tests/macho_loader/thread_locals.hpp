#pragma once
// The program's thread-local variables, run as dyld runs them. Every
// descriptor in __thread_vars gets the loader's thunk (tlv_thunk.S of this
// CPU), which keeps the registers that dyld's keeps, no more (its comment
// says which, and where Clang's code expects others), and which on a
// thread's first access makes the thread's block: the template (the
// __thread_data and __thread_bss sections, from the first of them to the
// end of the last) copied into memory from malloc, as dyld takes it, with
// no more alignment than malloc gives, whatever the sections ask. A variable's address is its thread's block plus its
// descriptor's offset. The block lives as long as its thread.
//
// One program, one template: the descriptors' key is not read.

#include "image.hpp"

namespace macho {

enum class block_placement {
    from_malloc,         // as dyld places a block
    eight_past_sixteen,  // 8 bytes past a 16-byte boundary, always
};

// Points the program's descriptors at the thunk and keeps its template.
// Runs once, before the program is entered; a program with thread-local
// initialiser functions, which the loader does not call, is a load_error.
void install_thread_locals(const image& program, block_placement placement);

}  // namespace macho
