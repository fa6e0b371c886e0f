#pragma once
// The operating system's cryptographic random source. One implementation
// per operating system: os/linux/random.cpp (getrandom(2)),
// os/macos/random.cpp (getentropy(2), in parts of at most 256 bytes),
// os/windows/random.cpp (BCryptGenRandom, the system's preferred generator).

#include <cstddef>
#include <span>

namespace pi {

// Fills `bytes` from the source. Returns 0, or the operating system's error
// code when the source fails; what `bytes` then holds is unspecified. Any
// thread may call it, with no lock of the program's.
int fill_from_os_random(std::span<std::byte> bytes) noexcept;

}  // namespace pi
