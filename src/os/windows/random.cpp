/*
 * Fills the caller's bytes by handing BCryptGenRandom and RtlNtStatusToDosError to the shared
 * chunking loop, which returns 0 or the Windows error code of the first refused chunk.
 */
#include "os/random.hpp"

#include "os/windows/fill_random.hpp"
// After windows.h, which it needs.
#include <winternl.h>

namespace pi {
namespace {

struct system_calls {
    static NTSTATUS generate(BCRYPT_ALG_HANDLE algorithm, PUCHAR bytes, ULONG size, ULONG flags) {
        return BCryptGenRandom(algorithm, bytes, size, flags);
    }
    static ULONG error_of_status(NTSTATUS status) { return RtlNtStatusToDosError(status); }
};

}  // namespace

int fill_from_os_random(std::span<std::byte> bytes) noexcept {
    return windows::fill_from_os_random_with<system_calls>(bytes);
}

}  // namespace pi
