// The thread-local thunk on x86-64. The program calls it with a descriptor's
// address in rdi and takes the variable's address in rax; Clang's code for
// the call keeps rcx, rdx, rsi and r8 to r11 live across it, besides the
// registers every call keeps, and takes rax, rdi, the flags and the vector
// registers as clobbered. The thunk keeps more than that: everything but
// rax and the flags.
//
// The fast path reads this thread's block (macho_thread_block, an
// initial-exec thread-local of the loader) and adds the descriptor's
// offset. The first access of a thread saves the argument and scratch
// registers and, by xsave, every extended state the system has turned on
// (which glibc's string functions use), makes the block in C++, restores
// everything and starts again.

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
1:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %r10
    pushq %r11
    movl macho_xsave_size(%rip), %eax
    subq %rax, %rsp
    andq $-64, %rsp
    // The xsave header (bytes 512 to 575) starts zeroed, as xrstor needs.
    xorl %eax, %eax
    movq %rax, 512(%rsp)
    movq %rax, 520(%rsp)
    movq %rax, 528(%rsp)
    movq %rax, 536(%rsp)
    movq %rax, 544(%rsp)
    movq %rax, 552(%rsp)
    movq %rax, 560(%rsp)
    movq %rax, 568(%rsp)
    movl $-1, %eax
    movl $-1, %edx
    xsave64 (%rsp)
    call macho_make_thread_block
    movl $-1, %eax
    movl $-1, %edx
    xrstor64 (%rsp)
    leaq -64(%rbp), %rsp
    popq %r11
    popq %r10
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp macho_tlv_thunk
    .size macho_tlv_thunk, .-macho_tlv_thunk

    .section .note.GNU-stack, "", @progbits
