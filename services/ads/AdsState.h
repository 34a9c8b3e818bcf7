#pragma once
// The load state of one ad kind on the first network's engine.

#include <cstdint>

namespace longbar {

enum class AdsState : uint8_t {
    None = 0,     // nothing loaded, no load out: the next reload tick starts one
    Loading = 1,  // a load request is out
    Ready = 2,    // loaded and can be shown
};

const char* AdsStateName(AdsState state);

}  // namespace longbar
