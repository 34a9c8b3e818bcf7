#pragma once
// The device's own answer. On the desktop: some interface other than the
// loopback is up and running with an address. In the browser: what
// navigator.onLine says. Each check is traced as "reachability" {reachable}.

#include "platform/Reachability.h"

namespace longbar {

class LocalReachability final : public Reachability {
  public:
    bool IsReachable() override;
};

}  // namespace longbar
