// The simulator under node: the crash handler asks for an alternate signal
// stack, which a wasm module has no way to give (there are no signals). The
// call fails as on a system without it, and the handler goes on without one.
#include <cerrno>
#include <csignal>

extern "C" int sigaltstack(const stack_t*, stack_t*) {
    errno = ENOSYS;
    return -1;
}
