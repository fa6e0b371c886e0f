// windows_parent: runs a Windows program as its parent would on Windows, and
// ends with the exit code that Windows records for it.
//
//   windows_parent PROGRAM [ARG...]
//
// The Windows cases run the program under Wine through this parent, whose
// own exit code Wine hands on to the shell. A Wine process's own status can
// be wrong: Wine 10 (Debian 13) passes 0 to the shell in place of the code
// that ExitProcess was given whenever another thread of the process is
// ending at that moment, as the program's workers are when a failed main
// thread ends it, though GetExitCodeProcess, what a Windows parent reads,
// gives the code. This parent ends while no other thread of its own runs.
//
// The child gets the parent's command line but for its first argument, and
// the parent's standard handles as they are: one that is not there (a
// descriptor closed under Wine) stays so. Exit codes 125 and 126 are the
// parent's own: the child's code could not be read, or it could not start.

#include <windows.h>

namespace {

// What follows the first argument of a command line, as Windows splits one.
const wchar_t* after_first_argument(const wchar_t* line) {
    bool quoted = false;
    for (; *line != L'\0' && (quoted || (*line != L' ' && *line != L'\t')); ++line) {
        if (*line == L'"') quoted = !quoted;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

}  // namespace

int main() {
    static wchar_t line[32768];  // a command line's longest
    lstrcpynW(line, after_first_argument(GetCommandLineW()), sizeof line / sizeof line[0]);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    if (CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &child) == 0) {
        ExitProcess(126);
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD code = 125;
    if (GetExitCodeProcess(child.hProcess, &code) == 0) code = 125;
    ExitProcess(code);
}
