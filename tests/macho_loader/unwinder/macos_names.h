// Forced into every source of LLVM's libunwind as the loader builds it: its
// level-1 functions take these names, which the program's imports of
// libSystem's unwinder are bound to (stand_ins_unwind.cpp), so that they
// stay apart from the loader's own unwinder (libgcc's), which its own C++
// throws go through.
#pragma once
#define _Unwind_DeleteException macos_Unwind_DeleteException
#define _Unwind_ForcedUnwind macos_Unwind_ForcedUnwind
#define _Unwind_GetGR macos_Unwind_GetGR
#define _Unwind_GetIP macos_Unwind_GetIP
#define _Unwind_GetLanguageSpecificData macos_Unwind_GetLanguageSpecificData
#define _Unwind_GetRegionStart macos_Unwind_GetRegionStart
#define _Unwind_RaiseException macos_Unwind_RaiseException
#define _Unwind_Resume macos_Unwind_Resume
#define _Unwind_SetGR macos_Unwind_SetGR
#define _Unwind_SetIP macos_Unwind_SetIP
