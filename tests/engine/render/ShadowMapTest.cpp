// Which casters the sun's box takes: pure geometry, no GL needed.

#include <gtest/gtest.h>

#include "engine/render/gl/ShadowMap.h"

namespace eng::test {
namespace {

TEST(ShadowMap, ASphereReachesTheBoxOnlyWhereItTouchesIt) {
    gl::ShadowMap map;
    // The sun straight overhead, a box 20 wide round the origin, seen from
    // 20 up and reaching 20 down.
    map.Fit({0, 0, 0}, {0, 1, 0}, 10);
    struct Case {
        Vec3 centre;
        float radius;
        bool reaches;
        const char* where;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, true, "the focus"},
        {{9, 0, -9}, 0, true, "inside, near a corner"},
        {{11, 0, 0}, 0, false, "past a side"},
        {{11, 0, 0}, 1.5f, true, "past a side, reaching in"},
        {{0, 0, -12}, 1, false, "past the other side"},
        {{0, 19, 0}, 0, true, "just below the sun's end"},
        {{0, 25, 0}, 1, false, "behind the sun's end"},
        {{0, 25, 0}, 6, true, "behind it, reaching in"},
        {{0, -21, 0}, 0, false, "below the far end"},
        {{0, -21, 0}, 2, true, "below it, reaching in"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.Reaches(c.centre, c.radius), c.reaches) << c.where;
    }
}

}  // namespace
}  // namespace eng::test
