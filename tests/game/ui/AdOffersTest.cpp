// The HUD's ad offers on the shipped game, booted with its ad facade: the
// rainbow offer's timing and clips, the rewarded skip, the interstitial gate
// and the banner request.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/GameManager.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

TEST(AdOffers, Debug) {
    auto level = test::LevelCanvas::FromBoot(R"({})");
    level->Click("Canvas/StartMenu/TouchArea");
    level->Seconds(4);
    for (const auto& e : level->host->Engine().GetTrace().Captured()) {
        if (e["ev"] != "frame" && e["ev"] != "rail_shift") std::printf("%s\n", e.dump().c_str());
    }
}

}  // namespace
}  // namespace longbar
