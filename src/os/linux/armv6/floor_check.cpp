// The ARMv6 command's first step: a processor older than ARMv6K with VFP
// ends the process with the main thread's report and exit status 101.
//
// The command is built with armel's compiler, whose C library runs from
// ARMv5 on, for ARMv6K with VFPv2 (-march=armv6kz -mfpu=vfp): the program's
// own code takes its thread pointer from ARMv6K's thread register and its
// doubles in VFP registers, so on an older processor (an ARMv5 such as the
// ARM926) its first such instruction would end the process with SIGILL.
// This check runs before any of that code (startup_report.hpp) and is built
// for ARMv5 without floating point (os/sources.cmake); the C library's start
// before it is armel's, for ARMv5.
#include <sys/auxv.h>

#include "os/linux/startup_report.hpp"

namespace pi {
namespace {

// What the kernel says the processor has (AT_HWCAP): the thread register
// that ARMv6K brought (HWCAP_TLS), and VFP.
bool cpu_runs_armv6k_vfp() noexcept {
    constexpr unsigned long vfp = 1UL << 6, thread_register = 1UL << 15;
    const unsigned long has = getauxval(AT_HWCAP);
    return (has & vfp) != 0 && (has & thread_register) != 0;
}

[[gnu::used, gnu::section(".preinit_array")]] constexpr auto run_before_start =
    &check_floor<cpu_runs_armv6k_vfp,
                 main_thread_report(
                     "this processor is older than ARMv6 with VFP, which this build of montecarlo-pi needs")>;

}  // namespace
}  // namespace pi
