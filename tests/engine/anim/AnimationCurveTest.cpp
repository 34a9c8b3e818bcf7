/*
 * Checks how a curve turns a time into a value and how it keeps its keys in order. Keys are
 * written as time, value, incoming slope and outgoing slope, and the curves are built in the tests
 * except for one clip loaded through the test kit to cover authored data. Evaluation is compared
 * with a table of single readings and then with the cubic worked out by hand, before the ordering
 * of the keys is tested.
 */
#include "engine/anim/AnimationCurve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "tests/engine/anim/AnimTestKit.h"

namespace eng::test {
namespace {

// As an outgoing slope, infinity makes the span stepped: the earlier value holds until the next
// key is reached.
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, EvaluatesKeysSpansAndClampsOutsideTheKeys) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const AnimationCurve ramp = AnimationCurve::Linear(1, 10, 3, 20);
    // With both slopes zero the span is 3t^2 - 2t^3, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Slope 2 leaving 0 and slope -2 arriving back at 0: a hump of height 0.5.
    const AnimationCurve hump({{0, 0, 0, 2}, {1, 0, -2, 0}});
    const Case cases[] = {
        {"no keys", AnimationCurve(), 5, 0},
        {"one key, before", AnimationCurve({{2, 7, 0, 0}}), -1, 7},
        {"one key, after", AnimationCurve({{2, 7, 0, 0}}), 9, 7},
        {"on the first key", ramp, 1, 10},
        {"on the last key", ramp, 3, 20},
        {"linear midpoint", ramp, 2, 15},
        {"linear quarter", ramp, 1.5f, 12.5f},
        {"clamped before", ramp, -100, 10},
        {"clamped after", ramp, 100, 20},
        {"constant", AnimationCurve::Constant(0, 4, 3), 2.5f, 3},
        {"flat tangents give smoothstep", ease, 0.25f, 0.15625f},
        {"flat tangents, middle", ease, 0.5f, 0.5f},
        {"tangents shape the span", hump, 0.5f, 0.5f},
        {"stepped span holds the earlier key", AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}),
         0.99f, 1},
        {"stepped span reaches the later key on it",
         AnimationCurve({{0, 1, 0, kInf}, {1, 5, 0, 0}}), 1, 5},
        {"keys at one time jump to the later",
         AnimationCurve({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 9, 0, 0}, {2, 9, 0, 0}}), 1.5f, 9},
        {"NaN reads as the first key", ramp, std::numeric_limits<float>::quiet_NaN(), 10},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
    }
}

TEST(AnimationCurve, HermiteSpanMatchesTheCubicOfItsTangents) {
    // Span 2 s long from value 1 (slope 3) to value -1 (slope 0.5).
    const AnimationCurve curve({{1, 1, 0, 3}, {3, -1, 0.5f, 0}});
    // s is the share of the span already covered, not a time, so the curve is read at 1 + 2 * s.
    for (float s : {0.1f, 0.37f, 0.5f, 0.8f}) {
        const float h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s;
        const float h01 = -2 * s * s * s + 3 * s * s, h11 = s * s * s - s * s;
        // Slopes are per second, so each is multiplied by the 2 s span before it is weighted. At s
        // = 0.5 the sum is 0.5 + 0.75 - 0.5 - 0.125 = 0.625.
        const float expected = h00 * 1 + h10 * 2 * 3 + h01 * -1 + h11 * 2 * 0.5f;
        EXPECT_NEAR(curve.Evaluate(1 + 2 * s), expected, 1e-5f) << s;
    }
    // Slopes at the ends are the tangents (times value per second).
    const float d = 1e-3f;
    // The curve bends, so a difference over 1 ms misses the true slope by about 0.005, which the
    // tolerance covers.
    EXPECT_NEAR((curve.Evaluate(1 + d) - curve.Evaluate(1)) / d, 3, 0.02f);
    EXPECT_NEAR((curve.Evaluate(3) - curve.Evaluate(3 - d)) / d, 0.5f, 0.02f);
}

TEST(AnimationCurve, KeysStayOrderedWhenBuiltAddedOrAuthored) {
    AnimationCurve built({{2, 20, 0, 0}, {0, 0, 0, 0}, {1, 10, 0, 0}});
    EXPECT_EQ(built.Keys()[0].time, 0);
    EXPECT_EQ(built.Keys()[2].time, 2);

    // AddKey returns the index where the key lands: 1.5 goes between 1 and 2.
    EXPECT_EQ(built.AddKey({1.5f, 15, 0, 0}), 2u);
    EXPECT_EQ(built.AddKey({1, 11, 0, 0}), 1u);  // same time: replaces
    EXPECT_EQ(built.Length(), 4u);
    EXPECT_EQ(built.Keys()[1].value, 11);

    // Authored out of order in a clip file: the loader's Visit orders them.
    AnimWorld w;
    auto clip = w.Asset<AnimationClip>("anim/UnorderedKeys.json");
    ASSERT_TRUE(clip);
    const AnimationCurve& authored = clip->curves.at(0).curve;
    ASSERT_EQ(authored.Length(), 3u);
    EXPECT_EQ(authored.Keys()[0].time, 0);
    EXPECT_NEAR(authored.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(authored.Evaluate(1.5f), 0.5f, 1e-5f);
    // The clip's length comes from its last key when none is authored.
    EXPECT_FLOAT_EQ(clip->Length(), 2);
}

}  // namespace
}  // namespace eng::test
