// The camera's authored framing on every shipped level: with the runner in
// any lane the level uses and a stick just short of the zoom length, both
// stick ends are on a portrait screen, in front of the camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/runner/CameraController.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

namespace fs = std::filesystem;

nlohmann::json Read(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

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

// The field of view the normal framing settles on (its clip's last key).
float NormalFieldOfView() {
    const nlohmann::json clip =
        Read(fs::path(LB_SOURCE_DIR) / "assets/anim/Camera_Normal.clip.json");
    return clip["curves"][0]["curve"]["keys"].back()["value"].get<float>();
}

TEST(CameraFraming, BothStickEndsStayOnScreenFromEveryLaneOfEveryLevel) {
    const float fov = NormalFieldOfView();
    // Portrait 9:16, the desktop window's and most phones' shape.
    const int width = 1080, height = 1920;
    const float halfStick = CameraController::kZoomLength / 2;
    const float stickHeight = 1.33f;  // where the runner holds it
    int levels = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LB_SOURCE_DIR) / "assets/scenes")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Level_", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++levels;
        const nlohmann::json scene = Read(entry.path());
        nlohmann::json camera, course;
        for (const auto& object : scene["objects"]) {
            if (object["name"] == "Main Camera") camera = object;
            if (object["name"] == "Course") course = object;
        }
        ASSERT_TRUE(camera.is_object() && course.is_object());
        eng::Vec3 offset(0, 9, -9);
        for (const auto& c : camera["components"]) {
            if (c["type"] == "CameraController" && c.contains("Offset")) {
                offset = {c["Offset"][0], c["Offset"][1], c["Offset"][2]};
            }
        }
        const auto& rotation = camera["rotation"];
        const float lane = WidestLane(course);
        ASSERT_GT(lane, 1.0f);

        eng::Engine engine(eng::test::QuietConfig());
        eng::Camera::SetScreenSize(width, height);
        eng::GameObject* rig = engine.CreateGameObject("Main Camera");
        auto* view = rig->AddComponent<eng::Camera>();
        view->fieldOfView = fov;
        rig->transform().SetEulerAngles({rotation[0], rotation[1], rotation[2]});
        // The camera keeps to the centre line while the runner is in its band.
        for (float runnerX : {-lane, lane}) {
            const eng::Vec3 runner(runnerX, 0, 20);
            rig->transform().SetPosition(eng::Vec3(0, runner.y, runner.z) + offset);
            for (float end : {runnerX - halfStick, runnerX + halfStick}) {
                const eng::Vec3 p = view->WorldToScreenPoint({end, stickHeight, runner.z});
                SCOPED_TRACE("runner at " + std::to_string(runnerX) + ", end at " +
                             std::to_string(end));
                EXPECT_GT(p.z, 0) << "in front of the camera";
                EXPECT_GT(p.x, width * 0.02f);
                EXPECT_LT(p.x, width * 0.98f);
                EXPECT_GT(p.y, height * 0.05f);
                EXPECT_LT(p.y, height * 0.6f) << "the runner low on screen, the course ahead above";
            }
        }
    }
    EXPECT_GE(levels, 8);
}

}  // namespace
}  // namespace longbar
