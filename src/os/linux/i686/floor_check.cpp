// The 32-bit x86 command's first step: a processor without SSE2 ends the
// process with the main thread's report and exit status 101.
//
// The program's own code is built for SSE2 (-msse2 -mfpmath=sse, so that the
// sampling's doubles are rounded as the tests hold them), which i686, the
// architecture's baseline, does not have: on such a processor the first SSE2
// instruction would end the process with SIGILL. This check runs before any
// of that code (startup_report.hpp) and is built without SSE
// (os/sources.cmake); what runs before it, the dynamic loader and the C
// library's start, is built for i686.
#include <cpuid.h>

#include "os/linux/startup_report.hpp"

namespace pi {
namespace {

// CPUID leaf 1, EDX bit 26; a processor without CPUID at all has no SSE2.
bool cpu_has_sse2() noexcept {
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

[[gnu::used, gnu::section(".preinit_array")]] constexpr auto run_before_start =
    &check_floor<cpu_has_sse2,
                 main_thread_report("this processor lacks SSE2, which this build of montecarlo-pi needs")>;

}  // namespace
}  // namespace pi
