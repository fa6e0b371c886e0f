// The thread-local thunk on x86-64, which stands in for dyld's
// _tlv_get_addr: called with a descriptor's address in rdi, it returns the
// variable's address in rax and keeps what dyld's keeps, no more.
//
// Kept on every access: every general register but rax. Kept as well, on a
// CPU whose system has turned xsave on (CPUID.1:ECX.OSXSAVE): the whole
// extended state that xsave covers there (x87, every vector and mask
// register); on any other CPU, xmm0 to xmm7 only, while a thread's first
// access overwrites xmm8 to xmm15 with the pattern 0xdeadbeefdeadbeef, as
// dyld's leaves them to its C++ call. The flags are left as the final add
// leaves them, as by dyld's.
//
// Clang's code expects less than that (LLVM's CSR_64_TLS_Darwin): rcx,
// rdx, rsi, r8 to r11 and the registers every call keeps, and no vector
// register, so that what dyld keeps beyond it goes unused.
//
// A later access reads this thread's block (macho_thread_block, an
// initial-exec thread-local of the loader) and adds the descriptor's
// offset. The first saves the general registers that a C call may change,
// and the vector state as dyld's does, choosing as it does by whether
// xsave is on (macho_xsave_size, zero if not): xsave of every component
// that CPUID.(EAX=0Dh,ECX=0) gives, into a zeroed block of the size it
// gives, or movdqa of xmm0 to xmm7; it makes the block in C++, overwrites
// the general registers that it saved and, on the second way, every xmm
// register, and restores what it saved: what it keeps is its save list
// alone.

    .text
    .globl macho_tlv_thunk
    .type macho_tlv_thunk, @function
macho_tlv_thunk:
    movq macho_thread_block@gottpoff(%rip), %rax
    movq %fs:(%rax), %rax
    testq %rax, %rax
    jz 1f
    addq 16(%rdi), %rax
    ret

// The general registers the first access keeps that a C call may change,
// each at its place below the saved rbp; SAVED is 1 to save them, 0 to
// restore them.
.macro first_access_keeps saved
    general_register rdi, -8, \saved
    general_register rsi, -16, \saved
    general_register rdx, -24, \saved
    general_register rcx, -32, \saved
    general_register r8, -40, \saved
    general_register r9, -48, \saved
    general_register r10, -56, \saved
    general_register r11, -64, \saved
.endm
.macro general_register name, place, saved
    .if \saved
    movq %\name, \place(%rbp)
    .else
    movq \place(%rbp), %\name
    .endif
.endm

1:
    pushq %rbp
    movq %rsp, %rbp
    subq $64, %rsp
    first_access_keeps 1
    movl macho_xsave_size(%rip), %ecx
    testl %ecx, %ecx
    jz 2f
    subq %rcx, %rsp
    andq $-64, %rsp
    // xrstor needs the header zeroed, and dyld zeroes it all.
    movq %rsp, %rdi
    xorl %eax, %eax
    rep stosb
    movl macho_xsave_mask(%rip), %eax
    movl macho_xsave_mask+4(%rip), %edx
    xsave (%rsp)
    call macho_make_thread_block
    movq %rax, %r11
    movl macho_xsave_mask(%rip), %eax
    movl macho_xsave_mask+4(%rip), %edx
    xrstor (%rsp)
    movq %r11, %rax
    jmp 3f
2:
    subq $128, %rsp
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    movdqa %xmm\n, 16*\n(%rsp)
    .endr
    call macho_make_thread_block
    movabsq $0xdeadbeefdeadbeef, %rdx
    movq %rdx, %xmm8
    punpcklqdq %xmm8, %xmm8
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15
    movdqa %xmm8, %xmm\n
    .endr
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7
    movdqa 16*\n(%rsp), %xmm\n
    .endr
3:
    movq -8(%rbp), %rdi
    addq 16(%rdi), %rax
    movabsq $0xdeadbeefdeadbeef, %rdi
    .irp name, rsi, rdx, rcx, r8, r9, r10, r11
    movq %rdi, %\name
    .endr
    first_access_keeps 0
    leave
    ret
    .size macho_tlv_thunk, .-macho_tlv_thunk

    .section .note.GNU-stack, "", @progbits
