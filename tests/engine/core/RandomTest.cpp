/*
 * Checks the seeded random stream: equal seeds replay equal draws, whole-number ranges leave out
 * the upper end, and float draws stay within both ends and come close to them. The seeds are
 * fixed, so a rerun sees the same draws.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace eng {
namespace {

TEST(Random, SameSeedSameStream) {
    RandomStream a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    RandomStream r(7);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 3000; ++i) {
        const int v = r.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++seen[v];
    }
    // An even split of 3000 draws gives about 1000 for each value, so 800 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 800);
    EXPECT_EQ(r.Range(5, 5), 5);
    // A reversed range gives back its first argument, just as an empty one does.
    EXPECT_EQ(r.Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Range(-1, 0), -1);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    RandomStream r(1);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Range(-2.0f, 2.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 2.0f);
    }
}

}  // namespace
}  // namespace eng
