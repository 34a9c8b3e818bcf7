#include "engine/audio/StockSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/Trace.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace eng::test {
namespace {

// Every stock sound must be short, in range, audible, free of clicks at its
// edges and the same on every run (headless traces depend on clip lengths).
TEST(StockSounds, EverySoundIsShortCleanAndDeterministic) {
    ASSERT_FALSE(StockSounds::Ids().empty());
    for (std::string_view id : StockSounds::Ids()) {
        SCOPED_TRACE(std::string(id));
        std::vector<float> samples;
        ASSERT_TRUE(StockSounds::Synthesize(id, 44100, samples));
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(samples.size(), 5u * 44100u);
        double energy = 0;
        for (float s : samples) {
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(std::fabs(s), 1.0f);
            energy += static_cast<double>(s) * s;
        }
        EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 0.02);
        EXPECT_LT(std::fabs(samples.front()), 0.05f);
        EXPECT_LT(std::fabs(samples.back()), 0.05f);

        std::vector<float> again;
        StockSounds::Synthesize(id, 44100, again);
        EXPECT_EQ(samples, again);
    }
}

TEST(StockSounds, ClipsTakeTheirLengthFromTheSamples) {
    AudioRig rig;
    rig.engine.Rng().Seed(7);
    auto gem = AudioClip::FromGenerator("gem");
    ASSERT_TRUE(gem);
    EXPECT_EQ(gem->name, "gem");
    EXPECT_NEAR(gem->Length(), static_cast<float>(gem->Samples().size()) / 44100.0f, 1e-6f);
    // Synthesis draws its noise from its own stream, never the game's.
    RandomStream untouched(7);
    EXPECT_EQ(rig.engine.Rng().NextU32(), untouched.NextU32());

    EXPECT_EQ(AudioClip::FromGenerator("kazoo"), nullptr);
    const auto logs = rig.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
}

}  // namespace
}  // namespace eng::test
