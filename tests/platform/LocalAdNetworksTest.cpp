// The local ad networks as a client sees them: loads that take time and end
// once, events on the network's own thread, ad objects freed once nothing
// can come of them, and the ad screen with its close control.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneContext.h"
#include "engine/ui/UiSystem.h"
#include "platform/LocalAdNetworks.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// Play hands this same step to the networks and to the engine, so a test's seconds turn into a
// whole number of 60 Hz frames.
constexpr double kFrame = 1.0 / 60.0;

// Starts from the game's own configuration and replaces only the delays: no wait for
// initialisation, one second for a load, two for a rewarded ad. The durations played in the tests
// below are chosen around these values, so change them together. Without a script, the
// configuration decides how loads end.
LocalAdNetworks::Options Options(std::optional<AdOutcomeScript> script = {}) {
    LocalAdNetworks::Options o;
    std::string error;
    EXPECT_TRUE(AdsConfig::Load(eng::SceneContext::DefaultAssetsRoot(), o.config, error)) << error;
    o.config.local.initSeconds = 0;
    o.config.local.loadSeconds = 1.0;
    o.config.local.rewardedSeconds = 2.0;
    o.script = std::move(script);
    return o;
}

// What an ad object's handlers saw, and on which thread.
struct Seen {
    // Handlers run on the network's thread while the test reads from its own, so both lists are
    // filled under this lock.
    std::mutex lock;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    // Every handler holds a copy of add, which points back to this object, so a Seen must stay
    // alive for as long as its handlers can still be called.
    MobileAdEvents Handlers() {
        auto add = [this](std::string e) {
            std::lock_guard l(lock);
            events.push_back(std::move(e));
            threads.push_back(std::this_thread::get_id());
        };
        MobileAdEvents h;
        h.loaded = [add] { add("loaded"); };
        h.failedToLoad = [add](const std::string& m) { add("failed: " + m); };
        h.failedToShow = [add] { add("failedToShow"); };
        h.earnedReward = [add] { add("earned"); };
        h.closed = [add] { add("closed"); };
        return h;
    }
    // Returns a copy, so the caller can compare it after the lock is released.
    std::vector<std::string> Events() {
        std::lock_guard l(lock);
        return events;
    }
};

// The added half rounds to the nearest frame, so a quotient just under a whole number doesn't lose
// one: 0.9 s gives 54 frames. The networks are advanced separately from the engine, which lets ad
// time run on while a shown ad has the engine paused.
void Play(LocalAdNetworks& ads, eng::Engine& engine, double seconds) {
    for (long i = 0, n = static_cast<long>(seconds / kFrame + 0.5); i < n; ++i) {
        ads.Advance(kFrame);
        engine.Frame(kFrame);
    }
}

TEST(LocalAdNetworks, ALoadEndsOnceAfterItsLatencyOnTheNetworksThread) {
    AdOutcome fail;
    fail.fill = false;
    fail.message = "Timeout";
    struct Case {
        const char* name;
        std::vector<AdOutcome> script;
        double fillRate;
        std::string event;
    };
    // The fill rates are set against the script to show which one wins: a scripted fill loads at
    // rate 0, and a scripted failure fails at rate 1. Only with the list empty does rate 0 decide,
    // giving "No fill".
    const Case cases[] = {
        {"filled", {AdOutcome{}}, 0, "loaded"},
        {"scripted failure", {fail}, 1, "failed: Timeout"},
        {"past the script, the configuration", {}, 0, "failed: No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdOutcomeScript script;
        script.interstitial = c.script;
        LocalAdNetworks::Options o = Options(script);
        o.config.local.fillRate = c.fillRate;
        eng::Engine engine(eng::test::QuietConfig());
        LocalAdNetworks ads(engine, std::move(o));
        Seen seen;
        std::shared_ptr<MobileAd> ad = ads.Mobile().MakeInterstitial("unit");
        ad->Subscribe(seen.Handlers());
        ad->Load(AdRequest{});
        ad->Load(AdRequest{});  // one load per object
        // Just short of the one-second load, so nothing may have arrived. The two further seconds
        // leave room for a second event, which the exact comparison would catch.
        Play(ads, engine, 0.9);
        EXPECT_TRUE(seen.Events().empty());
        Play(ads, engine, 2);
        EXPECT_EQ(seen.Events(), std::vector<std::string>{c.event});
        ASSERT_EQ(seen.threads.size(), 1u);
        EXPECT_NE(seen.threads[0], std::this_thread::get_id());
    }
}

TEST(LocalAdNetworks, AnAdObjectIsFreedOnceNothingHoldsItAndItsEventsAreOut) {
    eng::Engine engine(eng::test::QuietConfig());
    LocalAdNetworks ads(engine, Options());
    Seen seen;
    std::shared_ptr<MobileAd> ad = ads.Mobile().MakeRewarded("unit");
    ad->Subscribe(seen.Handlers());
    ad->Load(AdRequest{});
    // Drops the test's only reference while the load is still running, so from here the network
    // alone keeps the object alive.
    ad.reset();
    // The network still owes it its loaded event.
    EXPECT_EQ(ads.LiveAdObjects(), 1);
    Play(ads, engine, 1.5);
    EXPECT_EQ(seen.Events(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(ads.LiveAdObjects(), 0);

    // A destroyed object says nothing more.
    Seen quiet;
    std::shared_ptr<MobileAd> banner =
        ads.Mobile().MakeBanner("unit", kStandardBanner, AdPosition::Bottom);
    banner->Subscribe(quiet.Handlers());
    banner->Load(AdRequest{});
    // Destroyed before its one-second load can end; the 1.5 s that follow pass the moment when the
    // loaded event would have come.
    banner->Destroy();
    Play(ads, engine, 1.5);
    EXPECT_TRUE(quiet.Events().empty());
    EXPECT_FALSE(ads.Screen().banner);
}

// The viewer decides: the reward comes when the countdown runs out, and the
// close control ends the ad whenever it is pressed.
TEST(LocalAdNetworks, TheViewerClosesTheRewardedCardEarlyOrAfterTheReward) {
    struct Case {
        double closeAfter;
        std::vector<std::string> events;
    };
    // The countdown lasts 2 s. Closing after 1 s ends the ad without a reward; after 3 s the
    // reward has already come, and the card is still up waiting for the close control.
    const Case cases[] = {
        {1.0, {"loaded", "closed"}},
        {3.0, {"loaded", "earned", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        eng::Engine engine(eng::test::QuietConfig());
        eng::InputSystem input(engine);
        eng::UiSystem ui(engine, input);
        LocalAdNetworks::Options o = Options();
        o.viewerDecides = true;
        LocalAdNetworks ads(engine, std::move(o));
        Seen seen;
        std::shared_ptr<MobileAd> ad = ads.Mobile().MakeRewarded("unit");
        ad->Subscribe(seen.Handlers());
        ad->Load(AdRequest{});
        Play(ads, engine, 1.5);
        ad->Show();
        ad->Show();  // already on screen: refused
        Play(ads, engine, c.closeAfter);
        EXPECT_EQ(ads.Screen().card, AdScreenState::Card::Rewarded);
        EXPECT_TRUE(engine.Paused());
        std::string error;
        ASSERT_TRUE(ui.ClickPath("AdScreen/Card/Close", error)) << error;
        Play(ads, engine, 0.1);
        EXPECT_EQ(ads.Screen().card, AdScreenState::Card::None);
        EXPECT_FALSE(engine.Paused());
        std::vector<std::string> want = c.events;
        // The refused second Show reports failedToShow at once, before any reward or close, so it
        // belongs right after "loaded": the early case becomes loaded, failedToShow, closed.
        want.insert(want.begin() + 1, "failedToShow");
        EXPECT_EQ(seen.Events(), want);
    }
}

}  // namespace
}  // namespace longbar
