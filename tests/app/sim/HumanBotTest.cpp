// The noisy player through a whole level run: the same seed plays the same
// run, another seed another one, and with its noise turned off it plays
// exactly as the autopilot it is built on.

#include "app/sim/HumanBot.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/sim/LevelRun.h"

namespace longbar::sim {
namespace {

constexpr int kLevel = 2;  // Level_2_City: two rail gaps, short

struct Played {
    LevelResult result;
    std::string trace;
};

Played Play(Bot bot, uint64_t seed, HumanTraits traits = {}) {
    std::ostringstream trace;
    LevelRunOptions options;
    options.bot = bot;
    options.seed = seed;
    options.human = traits;
    options.trace = &trace;
    Played played;
    played.result = PlayLevel(kLevel, options);
    EXPECT_EQ(played.result.error, "");
    played.trace = trace.str();
    return played;
}

TEST(HumanBot, ASeedReplaysTheSameRunAndAnotherSeedAnother) {
    const Played first = Play(Bot::Human, 7);
    const Played again = Play(Bot::Human, 7);
    const Played other = Play(Bot::Human, 8);
    EXPECT_EQ(first.trace, again.trace);
    EXPECT_EQ(first.result.seconds, again.result.seconds);
    EXPECT_NE(first.trace, other.trace);
    // The noise is the bot's own: the game plays the same level either way.
    EXPECT_EQ(first.result.scene, "Level_2_City");
}

TEST(HumanBot, WithoutNoiseItPlaysAsTheAutopilot) {
    HumanTraits exact;
    exact.reactionMin = exact.reactionMax = 0;
    exact.dragGainError = 0;
    exact.jitterPixels = 0;
    exact.mistakesPerSecond = 0;
    const Played human = Play(Bot::Human, 3, exact);
    const Played pilot = Play(Bot::Autopilot, 3);
    EXPECT_TRUE(pilot.result.finished);
    EXPECT_EQ(human.trace, pilot.trace);
    // ...and the default noise does change the play.
    EXPECT_NE(Play(Bot::Human, 3).trace, pilot.trace);
}

}  // namespace
}  // namespace longbar::sim
