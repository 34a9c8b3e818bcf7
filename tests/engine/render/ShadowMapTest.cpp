// Which casters the sun's box takes: pure geometry, no GL needed.

#include <gtest/gtest.h>

#include "engine/render/gl/ShadowMap.h"

namespace eng::test {
namespace {

// The sun straight overhead, 10 m asked for round the origin: 1024 texels
// over those 20 m, 128 spare, so the box is 22.5 m wide; it is seen from
// 24 m up (twice the radius, rounded up to the 8 m steps it takes along the
// light) and reaches 40 m down from there; it jumps by 2.5 m across the light.
TEST(ShadowMap, ASphereReachesTheBoxOnlyWhereItTouchesIt) {
    gl::ShadowMap map;
    map.Fit({0, 0, 0}, {0, 1, 0}, 10);
    struct Case {
        Vec3 centre;
        float radius;
        bool reaches;
        const char* where;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, true, "the focus"},
        {{11, 0, -11}, 0, true, "inside, near a corner"},
        {{12, 0, 0}, 0, false, "past a side"},
        {{12, 0, 0}, 1, true, "past a side, reaching in"},
        {{0, 0, -13}, 1, false, "past the other side"},
        {{0, 23, 0}, 0, true, "just below the sun's end"},
        {{0, 26, 0}, 1, false, "behind the sun's end"},
        {{0, 26, 0}, 3, true, "behind it, reaching in"},
        {{0, -17, 0}, 0, false, "below the far end"},
        {{0, -17, 0}, 2, true, "below it, reaching in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.Reaches(c.centre, c.radius), c.reaches) << c.where;
    }
}

// Framed round any focus within half a step of a grid point, the box is the
// same to the bit (which is what lets a map of still casters be kept), and
// it always holds the radius asked for round the focus.
TEST(ShadowMap, TheBoxJumpsBetweenGridPointsAndAlwaysHoldsTheFocusRadius) {
    gl::ShadowMap still, map;
    const Vec3 sun(0, 1, 0);
    still.Fit({0, 0, 0}, sun, 10);
    for (const Vec3& focus : {Vec3(1.2f, 0, -1.2f), Vec3(-1.2f, 0.4f, 0.9f)}) {
        map.Fit(focus, sun, 10);
        EXPECT_EQ(map.LightViewProj(), still.LightViewProj()) << focus.x << "," << focus.z;
    }
    for (float x = 0; x < 8; x += 0.35f) {
        map.Fit({x, 0, 0}, sun, 10);
        EXPECT_TRUE(map.Reaches({x + 10, 0, 0}, 0) && map.Reaches({x - 10, 0, 0}, 0)) << x;
        EXPECT_EQ(map.LightViewProj() == still.LightViewProj(), x < 1.25f) << x;
    }
}

}  // namespace
}  // namespace eng::test
