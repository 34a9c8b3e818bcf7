#include "game/look/GameSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/SoundRecipes.h"
#include "engine/core/Engine.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// Every game sound must be short, in range, audible, free of clicks at its
// edges and the same on every run (headless traces depend on clip lengths).
TEST(GameSounds, EverySoundIsShortCleanAndDeterministic) {
    eng::Engine engine(eng::test::QuietConfig());
    eng::SoundRecipes& recipes = eng::SoundRecipes::Of(engine);
    RegisterGameSounds(recipes);
    ASSERT_FALSE(recipes.Names().empty());
    for (std::string_view id : recipes.Names()) {
        SCOPED_TRACE(std::string(id));
        std::vector<float> samples;
        ASSERT_TRUE(recipes.Synthesize(id, 44100, samples));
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
        recipes.Synthesize(id, 44100, again);
        EXPECT_EQ(samples, again);
    }
}

// A headless run takes every clip's length from the length its recipe
// declares and makes no samples: the declaration must be the synthesized
// length at every rate, or headless timings drift from the game's.
TEST(GameSounds, EveryDeclaredLengthIsTheSynthesizedOne) {
    eng::Engine engine(eng::test::QuietConfig());
    eng::SoundRecipes& recipes = eng::SoundRecipes::Of(engine);
    RegisterGameSounds(recipes);
    recipes.KeepNoSamples();
    for (std::string_view id : recipes.Names()) {
        SCOPED_TRACE(std::string(id));
        for (int rate : {22050, 44100, 48000}) {
            std::vector<float> samples;
            ASSERT_TRUE(recipes.Synthesize(id, rate, samples));
            EXPECT_EQ(recipes.SampleCount(id, rate), samples.size()) << rate;
        }
    }
}

}  // namespace
}  // namespace longbar
