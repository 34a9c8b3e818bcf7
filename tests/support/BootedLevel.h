#pragma once
// A level scene booted through the game's host on a temporary data folder and
// run for one frame, so the runner and the course stand as a run starts.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHost.h"
#include "tests/support/TempFolder.h"

namespace longbar::test {

struct BootedLevel {
    explicit BootedLevel(const std::string& scene) {
        GameHostOptions options;
        options.dataDir = folder / "data";
        options.logToStderr = false;
        host = std::make_unique<GameHost>(std::move(options));
        std::string error;
        EXPECT_TRUE(host->Boot(scene, error)) << error;
        host->Frame(1.0 / 60);
    }

    eng::test::TempFolder folder;
    std::unique_ptr<GameHost> host;
};

}  // namespace longbar::test
