#pragma once
// An engine for a test: the same as the game's, but its log lines stay in the
// trace instead of going to stderr, so a passing test prints nothing.

#include "engine/core/Engine.h"

namespace eng::test {

inline EngineConfig QuietConfig(uint64_t seed = EngineConfig{}.seed) {
    EngineConfig config;
    config.seed = seed;
    config.logToStderr = false;
    return config;
}

}  // namespace eng::test
