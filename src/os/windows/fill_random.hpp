#pragma once
// Filling bytes from the system's preferred random generator, written over
// the call it makes, `Calls`, so that a test can stand in for the system and
// refuse it. The program instantiates it once, with BCryptGenRandom
// (random.cpp). Windows builds only.
//
// Calls gives, as static functions with the system's signatures:
//   generate         BCryptGenRandom: an NTSTATUS
//   error_of_status  RtlNtStatusToDosError

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <climits>
#include <cstddef>
#include <span>

namespace pi::windows {

// As os/random.hpp's fill_from_os_random. The preferred generator needs no
// algorithm handle. A failure is an NTSTATUS, reported as the Windows error
// code that the system maps it to, so that its text comes from the same
// message table as every other error.
template <class Calls>
int fill_from_os_random_with(std::span<std::byte> bytes) noexcept {
    while (!bytes.empty()) {
        const ULONG size = bytes.size() < ULONG_MAX ? static_cast<ULONG>(bytes.size()) : ULONG_MAX;
        const NTSTATUS status =
            Calls::generate(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), size, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) return static_cast<int>(Calls::error_of_status(status));
        bytes = bytes.subspan(size);
    }
    return 0;
}

}  // namespace pi::windows
