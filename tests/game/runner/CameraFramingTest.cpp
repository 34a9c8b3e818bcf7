// The camera's framing on every shipped level, booted as the game boots it:
// with the runner at the widest lane the level uses and a stick of the zoom
// length, both stick ends are on screen on the reference phone, on narrow
// phones and in a wide window, clear of the banner strip and low on the
// screen with the course ahead above. A longer stick zooms the shipped
// camera out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "game/runner/CameraController.h"
#include "game/runner/PlayerController.h"
#include "tests/support/BootedLevel.h"

namespace longbar {
namespace {

namespace fs = std::filesystem;

// The widest lane of a level: the farthest a stick pickup, gem or rail
// stands from the centre line, where the runner has to go to take or ride it.
float WidestLane(const nlohmann::json& object, float parentX = 0) {
    float x = parentX;
    if (object.contains("position")) x += object["position"][0].get<float>();
    float widest = 0;
    if (object.contains("prefab") && object["prefab"].is_string()) {
        const std::string prefab = object["prefab"];
        for (const char* piece : {"Stick", "Gem", "Rail"}) {
            if (prefab.find(piece) != std::string::npos) widest = std::fabs(x);
        }
    }
    if (object.contains("children")) {
        for (const auto& child : object["children"])
            widest = std::max(widest, WidestLane(child, x));
    }
    return widest;
}

float WidestLaneOf(const fs::path& scene) {
    std::ifstream in(scene);
    const nlohmann::json json = nlohmann::json::parse(in);
    for (const auto& object : json["objects"]) {
        if (object["name"] == "Course") return WidestLane(object);
    }
    return 0;
}

struct Screen {
    int width, height;
};
// The reference portrait phone, two narrow phones and a wide desktop window.
constexpr Screen kScreens[] = {{1080, 1920}, {390, 844}, {360, 800}, {1280, 800}};

// Settles the camera animator's normal framing (its clip runs 0.4 s).
constexpr int kSettleFrames = 40;

// Where the stick ends of a stick `length` long land on `screen` with the
// runner at `laneX`, the camera standing where it follows such a runner to.
void ExpectStickEndsOnScreen(GameHost& host, float laneX, float length, const Screen& screen) {
    PlayerController* runner = PlayerController::Instance;
    CameraController* rig = CameraController::Instance;
    eng::Camera* view = eng::Camera::Main(host.Engine());
    ASSERT_TRUE(runner && rig && view && runner->PlayerStick);
    host.Input().FeedScreenSize(screen.width, screen.height);
    const eng::Vec3 at = runner->transform().Position();
    const float cameraX =
        CameraController::FollowX(laneX, runner->PlatformBasePoint, runner->SideLimit);
    view->transform().SetPosition(eng::Vec3(cameraX, at.y, at.z) + rig->CurrentOffset);
    const float stickY = runner->PlayerStick->transform().Position().y;
    for (float end : {laneX - length / 2, laneX + length / 2}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) +
                     ", runner at " + std::to_string(laneX) + ", end at " + std::to_string(end));
        const eng::Vec3 p = view->WorldToScreenPoint({end, stickY, at.z});
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        EXPECT_GT(p.z, 0) << "in front of the camera";
        EXPECT_GT(p.x, w * 0.01f);
        EXPECT_LT(p.x, w * 0.99f);
        EXPECT_GT(p.y, h * 0.12f) << "under the banner strip";
        EXPECT_LT(p.y, h * 0.6f) << "the runner low on screen, the course ahead above";
    }
}

TEST(CameraFraming, BothStickEndsStayOnScreenFromEveryLaneOfEveryLevel) {
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LB_SOURCE_DIR) / "assets/scenes")) {
        const std::string name = entry.path().stem().string();
        if (name.rfind("Level_", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++levels;
        const float lane = WidestLaneOf(entry.path());
        ASSERT_GT(lane, 1.0f);
        test::BootedLevel level("scenes/" + name + ".json");
        for (int i = 0; i < kSettleFrames; ++i) level.host->Frame(1.0 / 60);
        for (const Screen& screen : kScreens) {
            for (float laneX : {-lane, lane}) {
                ExpectStickEndsOnScreen(*level.host, laneX, CameraController::kZoomLength, screen);
            }
        }
    }
    EXPECT_GE(levels, 8);
}

// The shipped camera carries the zoom framing: past the zoom length it widens
// and keeps a stick of 14 in view from the widest lane any level uses.
TEST(CameraFraming, ALongStickZoomsTheShippedCameraOut) {
    test::BootedLevel level("scenes/Level_1_City.json");
    GameHost& host = *level.host;
    for (int i = 0; i < kSettleFrames; ++i) host.Frame(1.0 / 60);
    eng::Camera* view = eng::Camera::Main(host.Engine());
    ASSERT_TRUE(view && CameraController::Instance);
    const float normal = view->fieldOfView;
    CameraController::Instance->UpdateZoomAmount(14);
    for (int i = 0; i < kSettleFrames; ++i) host.Frame(1.0 / 60);
    EXPECT_GT(view->fieldOfView, normal + 5);
    for (const Screen& screen : kScreens) ExpectStickEndsOnScreen(host, 3.7f, 14, screen);
}

}  // namespace
}  // namespace longbar
