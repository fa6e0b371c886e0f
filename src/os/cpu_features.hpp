#pragma once
// What the CPU offers beyond its architecture's baseline, as far as the
// sampling paths ask: an instruction set counts as offered only where the
// operating system also saves its registers for every thread. Any thread may
// ask, at any time.
//
// On x86-64 the program reads the CPU's words itself, with cpuid and xgetbv,
// alike on every system (os/cpu_features.cpp, deciding as
// os/x86_64_features.hpp says), but for AVX-512 on macOS, which only the
// system can say there (os/macos/cpu_features.cpp); on 64-bit ARM only the
// system can say (os/linux/cpu_features.cpp, os/macos/cpu_features.cpp).
// No query needs a compiler runtime's CPU model. Each is built for the
// baseline, never with the flags of the instruction set it asks about, since
// it runs before that set is known to be there.

namespace pi {

#if defined(__x86_64__)
bool cpu_has_avx2() noexcept;
bool cpu_has_avx512f_and_dq() noexcept;
#elif defined(__aarch64__)
bool cpu_has_sha3() noexcept;
#endif

}  // namespace pi
