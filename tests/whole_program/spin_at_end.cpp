// spin_at_end: a Windows process left as Wine's ExitProcess can leave one
// under qemu-user (program_test.sh, launch): its exit code given, then its
// main thread spinning in user code for ever.
//
// It writes one line, gives exit code 101 as ExitProcess first does
// (NtTerminateProcess of no handle: every other thread stopped, the code
// recorded, the process still running), and spins. Only the tests' watch
// ends it; the Windows parent then hands on 101.

#include <windows.h>

extern "C" NTSTATUS NTAPI NtTerminateProcess(HANDLE process, NTSTATUS status);

int main() {
    static constexpr char line[] = "exit code given\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, sizeof line - 1, &written, nullptr);
    NtTerminateProcess(nullptr, 101);
    for (volatile unsigned turns = 0;; turns = turns + 1) {
    }
}
