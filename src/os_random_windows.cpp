#include <winternl.h>

#include <climits>

#include "os_random.hpp"
#include "os_windows_calls.hpp"

namespace pi {

namespace windows {

// The system's preferred generator needs no algorithm handle. A failure is
// an NTSTATUS, reported as the Windows error code that the system maps it to,
// so that its text comes from the same message table as every other error.
int fill_from_os_random(generate_random_call generate, std::span<std::byte> bytes) noexcept {
    while (!bytes.empty()) {
        const ULONG size = bytes.size() < ULONG_MAX ? static_cast<ULONG>(bytes.size()) : ULONG_MAX;
        const NTSTATUS status =
            generate(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), size, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(status)) return static_cast<int>(RtlNtStatusToDosError(status));
        bytes = bytes.subspan(size);
    }
    return 0;
}

}  // namespace windows

int fill_from_os_random(std::span<std::byte> bytes) noexcept {
    return windows::fill_from_os_random(BCryptGenRandom, bytes);
}

}  // namespace pi
