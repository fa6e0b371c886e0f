// The one declaration of dyld's <mach-o/dyld.h> that LLVM's libunwind takes
// when it is built as macOS's: the hook through which dyld would tell it of
// an image unloaded. The program is the only image, and never unloaded.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
struct mach_header;
void _dyld_register_func_for_remove_image(void (*hook)(const struct mach_header*, intptr_t));
#ifdef __cplusplus
}
#endif
