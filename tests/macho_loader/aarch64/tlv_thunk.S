// The thread-local thunk on 64-bit ARM, which stands in for dyld's
// _tlv_get_addr: called with a descriptor's address in x0, it returns the
// variable's address in x0 and keeps what dyld's keeps, no more.
//
// Kept on every access: x1 to x15, x18 to x28, the frame pointer, and
// q0 to q7 whole. Kept by a later access of the thread, as by dyld's fast
// path: every register but x0, x16 and x17. Changed by a thread's first
// access, as dyld's slow path leaves them to its C++ call, and here
// deliberately overwritten with the pattern 0xdeadbeefdeadbeef: x16, x17
// (dyld's leave the descriptor's key and zero), the flags, q16 to q31
// whole, and the high halves of v8 to v15 (that call keeps their low
// halves only).
//
// Clang's code expects more than that (LLVM's CSR_Darwin_AArch64_TLS):
// x1 to x28 but x16 and x17, the frame pointer and q0 to q31 whole, so
// it may hold a vector in q16 across an access. On a Mac that holds only as
// long as dyld's C++ leaves those registers alone; here it never holds on a
// thread's first access, so that such code fails under the loader.
//
// A later access reads this thread's block (macho_thread_block, an
// initial-exec thread-local of the loader) and adds the descriptor's
// offset. The first saves what it keeps that a C call may change (x18
// too: Linux's code may use it, macOS's never does), makes the block in
// C++, overwrites every register that a C call may change, and restores
// what it saved: what it keeps is its save list alone.

    .text
    .globl macho_tlv_thunk
    .type macho_tlv_thunk, %function
    .p2align 2
macho_tlv_thunk:
    adrp x16, :gottprel:macho_thread_block
    ldr x16, [x16, #:gottprel_lo12:macho_thread_block]
    mrs x17, tpidr_el0
    ldr x16, [x17, x16]
    cbz x16, 1f
    ldr x17, [x0, #16]
    add x0, x16, x17
    ret

// What the first access keeps that a C call may change, each at its place
// below the frame record; OP is stp or ldp.
.macro first_access_keeps op
    \op x1, x2, [sp, #0]
    \op x3, x4, [sp, #16]
    \op x5, x6, [sp, #32]
    \op x7, x8, [sp, #48]
    \op x9, x10, [sp, #64]
    \op x11, x12, [sp, #80]
    \op x13, x14, [sp, #96]
    \op x15, x18, [sp, #112]
    \op q0, q1, [sp, #128]
    \op q2, q3, [sp, #160]
    \op q4, q5, [sp, #192]
    \op q6, q7, [sp, #224]
.endm

1:
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    sub sp, sp, #272
    first_access_keeps stp
    str x0, [sp, #256]
    bl macho_make_thread_block
    ldr x17, [sp, #256]
    ldr x17, [x17, #16]
    add x0, x0, x17
    movz x16, #0xbeef
    movk x16, #0xdead, lsl #16
    movk x16, #0xbeef, lsl #32
    movk x16, #0xdead, lsl #48
    msr nzcv, x16
    .irp n, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18
    mov x\n, x16
    .endr
    .irp n, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
    dup v\n\().2d, x16
    .endr
    .irp n, 8, 9, 10, 11, 12, 13, 14, 15
    mov v\n\().d[1], x16
    .endr
    first_access_keeps ldp
    mov sp, x29
    ldp x29, x30, [sp], #16
    ret
    .size macho_tlv_thunk, .-macho_tlv_thunk

    .section .note.GNU-stack, "", %progbits
