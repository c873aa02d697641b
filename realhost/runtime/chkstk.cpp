// __chkstk: the compiler calls it before a stack frame of a page or more,
// with the frame's size in eax/rax, so that every page of the frame is
// touched in order and the guard page can grow the stack. On i686 it also
// moves esp down by the size; on x86_64 the caller does that itself.
#if defined(_M_IX86)
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    ".globl __alloca_probe\n"
    "__chkstk:\n"
    "__alloca_probe:\n"
    "  pushl %ecx\n"
    "  leal 8(%esp), %ecx\n"  // the caller's esp before its call
    "  cmpl $0x1000, %eax\n"
    "  jb 2f\n"
    "1:\n"
    "  subl $0x1000, %ecx\n"
    "  testl %eax, (%ecx)\n"
    "  subl $0x1000, %eax\n"
    "  cmpl $0x1000, %eax\n"
    "  jae 1b\n"
    "2:\n"
    "  subl %eax, %ecx\n"
    "  testl %eax, (%ecx)\n"
    "  movl %esp, %eax\n"  // the saved ecx, then the return address
    "  movl %ecx, %esp\n"
    "  movl (%eax), %ecx\n"
    "  pushl 4(%eax)\n"
    "  ret\n");
#elif defined(_M_X64)
__asm__(
    ".text\n"
    ".globl __chkstk\n"
    "__chkstk:\n"
    "  pushq %rcx\n"
    "  pushq %rax\n"
    "  cmpq $0x1000, %rax\n"
    "  leaq 24(%rsp), %rcx\n"  // the caller's rsp before its call
    "  jb 2f\n"
    "1:\n"
    "  subq $0x1000, %rcx\n"
    "  testq %rcx, (%rcx)\n"
    "  subq $0x1000, %rax\n"
    "  cmpq $0x1000, %rax\n"
    "  jae 1b\n"
    "2:\n"
    "  subq %rax, %rcx\n"
    "  testq %rcx, (%rcx)\n"
    "  popq %rax\n"
    "  popq %rcx\n"
    "  ret\n");
#endif
