// The thread-local thunk on 64-bit ARM. The program calls it with a
// descriptor's address in x0 and takes the variable's address in x0; Clang's
// code for the call keeps x1 to x28, the frame pointer and every vector
// register (q0 to q31, whole) live across it, and takes only x16, x17 and
// the link register as clobbered.
//
// The fast path reads this thread's block (macho_thread_block, an
// initial-exec thread-local of the loader) and adds the descriptor's
// offset. The first access of a thread saves what the C++ call may change
// (x0 to x15, x18, and every vector register whole, since the callee keeps
// only the low halves of v8 to v15), makes the block, restores everything
// and starts again.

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
1:
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    sub sp, sp, #656
    stp x0, x1, [sp, #0]
    stp x2, x3, [sp, #16]
    stp x4, x5, [sp, #32]
    stp x6, x7, [sp, #48]
    stp x8, x9, [sp, #64]
    stp x10, x11, [sp, #80]
    stp x12, x13, [sp, #96]
    stp x14, x15, [sp, #112]
    str x18, [sp, #128]
    stp q0, q1, [sp, #144]
    stp q2, q3, [sp, #176]
    stp q4, q5, [sp, #208]
    stp q6, q7, [sp, #240]
    stp q8, q9, [sp, #272]
    stp q10, q11, [sp, #304]
    stp q12, q13, [sp, #336]
    stp q14, q15, [sp, #368]
    stp q16, q17, [sp, #400]
    stp q18, q19, [sp, #432]
    stp q20, q21, [sp, #464]
    stp q22, q23, [sp, #496]
    stp q24, q25, [sp, #528]
    stp q26, q27, [sp, #560]
    stp q28, q29, [sp, #592]
    stp q30, q31, [sp, #624]
    bl macho_make_thread_block
    ldp q30, q31, [sp, #624]
    ldp q28, q29, [sp, #592]
    ldp q26, q27, [sp, #560]
    ldp q24, q25, [sp, #528]
    ldp q22, q23, [sp, #496]
    ldp q20, q21, [sp, #464]
    ldp q18, q19, [sp, #432]
    ldp q16, q17, [sp, #400]
    ldp q14, q15, [sp, #368]
    ldp q12, q13, [sp, #336]
    ldp q10, q11, [sp, #304]
    ldp q8, q9, [sp, #272]
    ldp q6, q7, [sp, #240]
    ldp q4, q5, [sp, #208]
    ldp q2, q3, [sp, #176]
    ldp q0, q1, [sp, #144]
    ldr x18, [sp, #128]
    ldp x14, x15, [sp, #112]
    ldp x12, x13, [sp, #96]
    ldp x10, x11, [sp, #80]
    ldp x8, x9, [sp, #64]
    ldp x6, x7, [sp, #48]
    ldp x4, x5, [sp, #32]
    ldp x2, x3, [sp, #16]
    ldp x0, x1, [sp, #0]
    mov sp, x29
    ldp x29, x30, [sp], #16
    b macho_tlv_thunk
    .size macho_tlv_thunk, .-macho_tlv_thunk

    .section .note.GNU-stack, "", %progbits
