#pragma once
// What the CPU offers beyond its architecture's baseline, as far as the
// sampling paths ask: an instruction set counts as offered only where the
// operating system also saves its registers for every thread. One
// implementation per system: os/linux/cpu_features.cpp,
// os/windows/cpu_features.cpp. Any thread may ask, at any time.

namespace pi {

#if defined(__x86_64__)
bool cpu_has_avx2() noexcept;
bool cpu_has_avx512f_and_dq() noexcept;
#elif defined(__aarch64__)
bool cpu_has_sha3() noexcept;
#endif

}  // namespace pi
