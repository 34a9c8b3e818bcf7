/*
 * Starts the platform's handler for an address and, on the desktop, keeps its process id until the
 * child has been collected. Each launch first collects the children that have ended, without
 * waiting.
 */
#include "platform/SystemStoreOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// clang-format off
EM_JS(void, lb_web_open_url, (const char* url), {
    window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on
#else
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#endif

#include <algorithm>

extern char** environ;

namespace longbar {

SystemStoreOpener::~SystemStoreOpener() {
    // Blocks until the handlers still listed have exited.
    Reap(true);
}

void SystemStoreOpener::Reap(bool wait) {
#ifndef __EMSCRIPTEN__
    // Under WNOHANG, 0 means still running, so the id stays; the id itself or -1 drops it.
    std::erase_if(children_, [wait](int pid) {
        int status = 0;
        return waitpid(pid, &status, wait ? 0 : WNOHANG) != 0;
    });
#else
    (void)wait;
#endif
}

bool SystemStoreOpener::Launch(const std::string& url) {
#ifdef __EMSCRIPTEN__
    lb_web_open_url(url.c_str());
    return true;
#else
    Reap(false);
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    children_.push_back(pid);
    return true;
#endif
}

}  // namespace longbar
