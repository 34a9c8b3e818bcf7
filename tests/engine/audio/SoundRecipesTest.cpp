#include "engine/audio/SoundRecipes.h"

#include <gtest/gtest.h>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Trace.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/support/TestEngine.h"

namespace eng::test {
namespace {

// A short noisy tone; `seconds` tells two recipes apart by their length.
SoundRecipes::Recipe Hiss(float seconds) {
    return [seconds](int rate) {
        SoundSynth s(rate, seconds, 5);
        s.Tone(0, seconds, 440, 220, Wave::Sawtooth, 0.5f, {.decay = 0.05f});
        s.Noise(0, seconds, 0.3f, {}, 6000, 500);
        return s.Finish();
    };
}

TEST(SoundRecipes, ClipsAreFilledFromTheirEnginesRecipeOnceAndShared) {
    AudioRig rig;
    rig.engine.Rng().Seed(7);
    SoundRecipes::Of(rig.engine).Register("hiss", Hiss(0.25f));

    auto first = AudioClip::FromGenerator("hiss");
    auto second = AudioClip::FromGenerator("hiss");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->name, "hiss");
    EXPECT_NEAR(first->Length(), 0.25f, 1.0f / 44100);
    EXPECT_EQ(first->Samples().data(), second->Samples().data()) << "made once, then shared";
    // Synthesis draws its noise from its own stream, never the game's.
    RandomStream untouched(7);
    EXPECT_EQ(rig.engine.Rng().NextU32(), untouched.NextU32());

    // A recipe registered again replaces what the old one made.
    SoundRecipes::Of(rig.engine).Register("hiss", Hiss(0.5f));
    EXPECT_NEAR(AudioClip::FromGenerator("hiss")->Length(), 0.5f, 1.0f / 44100);
    EXPECT_NEAR(first->Length(), 0.25f, 1.0f / 44100) << "a clip keeps what it was made from";

    EXPECT_EQ(AudioClip::FromGenerator("kazoo"), nullptr);
    const auto logs = rig.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
}

TEST(SoundRecipes, AnEngineKnowsOnlyTheRecipesRegisteredWithIt) {
    Engine first(QuietConfig());
    SoundRecipes::Of(first).Register("hiss", Hiss(0.25f));
    {
        Engine second(QuietConfig());
        EXPECT_FALSE(SoundRecipes::Of(second).Has("hiss"));
        EXPECT_EQ(AudioClip::FromGenerator("hiss"), nullptr) << "the current engine is the second";
    }
    auto clip = AudioClip::FromGenerator("hiss");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->Samples().empty());
}

std::vector<float> PureHiss(int rate) {
    return Hiss(0.25f)(rate);
}

// A plain function's samples are made once for the whole process; a recipe
// with captures could differ between engines, so each engine makes its own.
TEST(SoundRecipes, APlainFunctionsSamplesAreSharedAcrossEngines) {
    std::shared_ptr<const std::vector<float>> kept, keptCapturing;
    {
        Engine first(QuietConfig());
        SoundRecipes::Of(first).Register("hiss", PureHiss);
        SoundRecipes::Of(first).Register("capturing", Hiss(0.25f));
        kept = SoundRecipes::Of(first).Shared("hiss", 22050);
        keptCapturing = SoundRecipes::Of(first).Shared("capturing", 22050);
    }
    Engine second(QuietConfig());
    auto& recipes = SoundRecipes::Of(second);
    recipes.Register("other name", PureHiss);
    recipes.Register("capturing", Hiss(0.25f));
    recipes.Prewarm(22050);
    EXPECT_EQ(recipes.Shared("other name", 22050), kept);
    EXPECT_NE(recipes.Shared("capturing", 22050), keptCapturing);
    EXPECT_EQ(*recipes.Shared("capturing", 22050), *keptCapturing);
    auto otherRate = recipes.Shared("other name", 11025);
    EXPECT_NE(otherRate, kept);
    EXPECT_EQ(otherRate->size(), kept->size() / 2);
}

// Made ahead on a worker, the samples are the ones a clip would have made on
// demand, and the worker ran each recipe once; a recipe registered again
// afterwards still replaces what it made.
TEST(SoundRecipes, PrewarmedSamplesMatchOnDemandOnes) {
    std::vector<float> expected;
    {
        AudioRig rig;
        SoundRecipes::Of(rig.engine).Register("hiss", Hiss(0.25f));
        expected = AudioClip::FromGenerator("hiss")->Samples();
    }
    AudioRig rig;
    auto& recipes = SoundRecipes::Of(rig.engine);
    int runs = 0;
    recipes.Register("hiss", [&runs](int rate) {
        ++runs;
        return Hiss(0.25f)(rate);
    });
    recipes.Prewarm(AudioClip::kDefaultFrequency);
    auto clip = AudioClip::FromGenerator("hiss");
    EXPECT_EQ(clip->Samples(), expected);
    EXPECT_EQ(AudioClip::FromGenerator("hiss")->Samples().data(), clip->Samples().data());
    EXPECT_EQ(runs, 1);

    recipes.Prewarm(AudioClip::kDefaultFrequency);
    recipes.Register("hiss", Hiss(0.5f));
    EXPECT_NEAR(AudioClip::FromGenerator("hiss")->Length(), 0.5f, 1.0f / 44100);
}

// An engine that keeps no samples runs no recipe that declares its length and
// gives its clips exactly the length the samples would have had; a recipe that
// declares none is still made, since only its samples tell its length.
TEST(SoundRecipes, AnEngineKeepingNoSamplesMakesOnlyUndeclaredLengths) {
    float made = 0;
    {
        AudioRig rig;
        SoundRecipes::Of(rig.engine).Register("hiss", Hiss(0.3f));
        made = AudioClip::FromGenerator("hiss")->Length();
    }
    AudioRig rig;
    auto& recipes = SoundRecipes::Of(rig.engine);
    recipes.KeepNoSamples();
    int runs = 0;
    const auto counted = [&runs](int rate) {
        ++runs;
        return Hiss(0.3f)(rate);
    };
    recipes.Register("declared", counted, 0.3f);
    recipes.Register("undeclared", counted);

    auto declared = AudioClip::FromGenerator("declared");
    ASSERT_TRUE(declared);
    EXPECT_EQ(declared->Length(), made);
    EXPECT_TRUE(declared->Samples().empty());
    EXPECT_EQ(runs, 0);

    auto undeclared = AudioClip::FromGenerator("undeclared");
    ASSERT_TRUE(undeclared);
    EXPECT_EQ(undeclared->Length(), made);
    EXPECT_FALSE(undeclared->Samples().empty());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(AudioClip::FromGenerator("kazoo"), nullptr);
}

}  // namespace
}  // namespace eng::test
