// refuse: runs a program with the kernel refusing it one service.
//
//   refuse random  PROGRAM [ARG...]   getrandom(2) fails with ENOSYS
//   refuse threads PROGRAM [ARG...]   new threads fail with EAGAIN
//   refuse stdout-stalled PROGRAM [ARG...]
//                                     every write(2) to descriptor 1 takes
//                                     nothing and returns 0, without an error
//
// A seccomp filter, inherited across exec, answers the refused system calls
// with an error before the kernel runs them. For threads, clone3 is answered
// ENOSYS so that the C library falls back to clone, whose CLONE_THREAD calls
// are then refused; a fork-style clone still passes.

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

#if defined(__x86_64__)
constexpr unsigned this_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned this_arch = AUDIT_ARCH_AARCH64;
#else
#error "refuse: no seccomp filter for this architecture's system calls"
#endif

sock_filter load(std::size_t offset) { return BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offset)); }
sock_filter answer(unsigned value) { return BPF_STMT(BPF_RET | BPF_K, value); }
sock_filter error(int code) { return answer(SECCOMP_RET_ERRNO | static_cast<unsigned>(code)); }
// Skips the next instruction unless the accumulator equals `value`.
sock_filter unless_equal(unsigned value) { return BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1); }

std::vector<sock_filter> filter_for(const char* service) {
    std::vector<sock_filter> program = {
        load(offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, this_arch, 1, 0),
        answer(SECCOMP_RET_KILL_PROCESS),
        load(offsetof(seccomp_data, nr)),
    };
    if (std::strcmp(service, "random") == 0) {
        program.insert(program.end(), {unless_equal(__NR_getrandom), error(ENOSYS)});
    } else if (std::strcmp(service, "threads") == 0) {
        const sock_filter refuse_threads[] = {
            unless_equal(__NR_clone3),
            error(ENOSYS),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
            load(offsetof(seccomp_data, args[0])),  // the low half of the flags
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, CLONE_THREAD, 0, 1),
            error(EAGAIN),
        };
        program.insert(program.end(), std::begin(refuse_threads), std::end(refuse_threads));
    } else if (std::strcmp(service, "stdout-stalled") == 0) {
        const sock_filter stall_stdout[] = {
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 0, 3),
            load(offsetof(seccomp_data, args[0])),  // the low half of the descriptor
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
            error(0),  // "error" 0: the call returns 0
        };
        program.insert(program.end(), std::begin(stall_stdout), std::end(stall_stdout));
    } else {
        return {};
    }
    program.push_back(answer(SECCOMP_RET_ALLOW));
    return program;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: refuse random|threads|stdout-stalled PROGRAM [ARG...]\n");
        return 2;
    }
    std::vector<sock_filter> program = filter_for(argv[1]);
    if (program.empty()) {
        std::fprintf(stderr, "refuse: no such service: %s\n", argv[1]);
        return 2;
    }
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) {
        std::perror("refuse: seccomp");
        return 2;
    }
    execvp(argv[2], argv + 2);
    std::perror("refuse: exec");
    return 2;
}
