#pragma once
// Whether the device can reach any network at the moment. The game only
// needs yes or no: any kind of network counts.

namespace longbar {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool IsReachable() = 0;
};

}  // namespace longbar
