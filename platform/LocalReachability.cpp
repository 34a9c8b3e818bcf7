#include "platform/LocalReachability.h"

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#endif

#if defined(__EMSCRIPTEN__)
// clang-format off
EM_JS(int, lb_web_online, (), {
    return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0;
});
// clang-format on
#endif

namespace longbar {

namespace {

#if defined(__EMSCRIPTEN__)
bool AskSystem() {
    return lb_web_online() != 0;
}
#else
bool AskSystem() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (const ifaddrs* a = list; a && !up; a = a->ifa_next) {
        const unsigned flags = a->ifa_flags;
        // An interface that is up but has no address (a cable plugged into
        // an unconfigured card) reaches nothing.
        up = a->ifa_addr && (flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up;
}
#endif

}  // namespace

bool LocalReachability::IsReachable() {
    const bool reachable = AskSystem();
    if (eng::Engine* engine = eng::Engine::CurrentOrNull()) {
        engine->GetTrace().Emit("reachability", "reachable", reachable);
    }
    return reachable;
}

}  // namespace longbar
