#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

struct CameraFixture : ::testing::Test {
    Engine engine{QuietConfig()};
    Camera* cam = nullptr;
    void SetUp() override {
        Camera::SetScreenSize(540, 960);  // no InputSystem here: the settable size counts
        GameObject* o = engine.CreateGameObject("Main Camera");
        o->tag = "MainCamera";
        cam = o->AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
};

TEST_F(CameraFixture, WorldToScreenPointFollowsAxesAndPixelOrigin) {
    // Camera at the origin looking along +Z: right of it is right on screen,
    // above it is up (y grows upwards from the bottom-left corner).
    struct Case {
        Vec3 world;
        float x, y, depth;
    };
    const float halfH = 960 / 2.0f;
    const float tan30 = std::tan(glm::radians(30.0f));
    const Case cases[] = {
        {{0, 0, 10}, 270, halfH, 10},
        // At depth 10 the top edge of the picture is 10*tan(30) up.
        {{0, 10 * tan30, 10}, 270, 960, 10},
        {{0, -10 * tan30, 10}, 270, 0, 10},
        // Horizontal half-extent is the vertical one times the aspect.
        {{10 * tan30 * 540 / 960.0f, 0, 10}, 540, halfH, 10},
        {{-5 * tan30 * 540 / 960.0f, 0, 5}, 0, halfH, 5},
    };
    for (const Case& c : cases) {
        Vec3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.x, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.y, c.y, 0.05f) << c.world.x << "," << c.world.y << "," << c.world.z;
        EXPECT_NEAR(s.z, c.depth, 1e-3f);
    }
}

// Framed for a 9:16 reference: a narrower surface keeps the reference's
// horizontal extent (the point on its right edge stays on the right edge) and
// sees more height; a wider one keeps the vertical extent. With no reference
// the vertical field of view holds everywhere.
TEST_F(CameraFixture, NarrowerThanTheReferenceKeepsTheWidth) {
    const float tan30 = std::tan(glm::radians(30.0f));
    const float refAspect = 1080.0f / 1920.0f;
    const Vec3 rightEdge(10 * tan30 * refAspect, 0, 10);  // on the reference's right edge
    const Vec3 topEdge(0, 10 * tan30, 10);                // on the reference's top edge
    struct Case {
        int w, h;
        float reference;
        bool keepsWidth;
    };
    for (const Case c : {Case{1080, 1920, refAspect, true}, Case{390, 844, refAspect, true},
                         Case{360, 800, refAspect, true}, Case{1280, 800, refAspect, false},
                         Case{360, 800, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " reference " +
                     std::to_string(c.reference));
        Camera::SetScreenSize(c.w, c.h);
        cam->referenceAspect = c.reference;
        const Vec3 right = cam->WorldToScreenPoint(rightEdge);
        const Vec3 top = cam->WorldToScreenPoint(topEdge);
        const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
        if (c.keepsWidth) {
            EXPECT_NEAR(right.x, static_cast<float>(c.w), 0.05f);
            if (aspect < c.reference) {
                EXPECT_LT(top.y, static_cast<float>(c.h) - 1) << "more height than the reference";
                EXPECT_GT(cam->VerticalFieldOfView(), 60);
            }
        } else {
            EXPECT_NEAR(top.y, static_cast<float>(c.h), 0.05f);
            EXPECT_FLOAT_EQ(cam->VerticalFieldOfView(), 60);
        }
        // Input and the picture agree whichever field is kept.
        const ScreenRay ray = cam->ScreenPointToRay(right);
        EXPECT_GT(glm::dot(glm::normalize(rightEdge - ray.origin), ray.direction), 0.99999f);
    }
}

TEST_F(CameraFixture, PlacementAndRotationAreTakenIntoAccount) {
    // A runner-style view: behind and above, pitched down 30 degrees.
    cam->transform().SetPosition({2, 8, -10});
    cam->transform().SetEulerAngles({30, 0, 0});
    Vec3 target = Vec3(2, 8, -10) + cam->transform().Forward() * 12.0f;
    Vec3 s = cam->WorldToScreenPoint(target);
    EXPECT_NEAR(s.x, 270, 0.05f);
    EXPECT_NEAR(s.y, 480, 0.05f);
    EXPECT_NEAR(s.z, 12, 1e-3f);
    // A point to the camera's right stays right of centre after the pitch.
    EXPECT_GT(cam->WorldToScreenPoint(target + Vec3(1, 0, 0)).x, 270);
    // Behind the camera: negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({2, 8, -20}).z, 0);
}

TEST_F(CameraFixture, ScreenPointToRayInvertsWorldToScreenPoint) {
    cam->transform().SetPosition({1, 5, -7});
    cam->transform().SetEulerAngles({20, 15, 0});
    Camera::SetScreenSize(800, 600);
    for (Vec3 world : {Vec3(0, 0, 10), Vec3(4, -2, 30), Vec3(-3, 6, 3)}) {
        Vec3 s = cam->WorldToScreenPoint(world);
        ScreenRay ray = cam->ScreenPointToRay(s);
        Vec3 toPoint = glm::normalize(world - ray.origin);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.99999f);
        Vec3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::length(back - world), 0, 1e-2f);
    }
}

TEST_F(CameraFixture, MainPrefersTaggedEnabledCameraOfCurrentEngine) {
    GameObject* other = engine.CreateGameObject("Other");
    Camera* second = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    other->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    cam->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), cam);
    engine.Destroy(&cam->gameObject());
    engine.Frame(1 / 60.0);
    EXPECT_EQ(Camera::Main(), nullptr);
}

// Each engine keeps its own cameras and its own settable screen: a size set
// while a second engine is current must not reach the first one's cameras.
TEST(Cameras, TwoEnginesKeepTheirOwnCamerasAndScreens) {
    Engine first(QuietConfig());
    Camera::SetScreenSize(800, 600);
    GameObject* a = first.CreateGameObject("Main Camera");
    a->tag = "MainCamera";
    Camera* firstCamera = a->AddComponent<Camera>();
    {
        Engine second(QuietConfig());
        Camera::SetScreenSize(300, 500);
        EXPECT_EQ(Camera::Main(), nullptr) << "the second engine has no camera yet";
        Camera* secondCamera = second.CreateGameObject("Camera")->AddComponent<Camera>();
        EXPECT_EQ(Camera::Main(), secondCamera);
        EXPECT_EQ(Camera::Main(first), firstCamera);
        EXPECT_FLOAT_EQ(firstCamera->Aspect(), 800.0f / 600.0f);
        EXPECT_FLOAT_EQ(secondCamera->Aspect(), 300.0f / 500.0f);
        EXPECT_FLOAT_EQ(firstCamera->WorldToScreenPoint({0, 0, 10}).x, 400);
    }
    EXPECT_EQ(Camera::Main(), firstCamera);
    EXPECT_EQ(Camera::ScreenWidth(), 800);
    EXPECT_EQ(Camera::ScreenHeight(), 600);
}

}  // namespace
}  // namespace eng::test
