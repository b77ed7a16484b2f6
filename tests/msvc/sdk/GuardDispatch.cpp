// For the build against the SDK here only, where msvcentry/ stands in for
// Microsoft's runtime: the pointer that code compiled with /guard:cf calls
// through for every indirect call, with the target in rax. Here it jumps to
// the target unchecked; the runtime's checks it against the image's table.
extern "C" {

__attribute__((naked)) void qel_guard_dispatch_unchecked() { __asm__("jmp *%rax"); }

extern void (*const __guard_dispatch_icall_fptr)();
void (*const __guard_dispatch_icall_fptr)() = qel_guard_dispatch_unchecked;
}
