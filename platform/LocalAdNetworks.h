#pragma once
// Both ad networks, played locally so that the game meets what a real pair
// would do: an initialization that takes a while, loads that take time and
// fill or fail with a message, shows that fail, rewarded ads that end earned
// or closed early, and a visible ad screen.
//
// The first network raises its events on a worker thread of its own, as a
// real client may (on the web build, which has no threads, from the main
// loop instead). Its clock is the real frame time handed to Advance, which
// the host calls before each engine frame: the events that fall due are
// delivered on the worker while the main thread waits for them, so a run
// stays the same run frame for frame. Events scripted to come "on another
// thread" come on a thread of their own that nobody waits for, landing
// somewhere in the next frame.
//
// The second network answers on the main thread, from Advance.
//
// While an interstitial or rewarded ad is on screen the engine is paused (the
// game stands still underneath, as when a phone's ad covers the app) and it
// goes on when the ad closes. The ad screen counts down on the networks'
// clock; a rewarded ad grants its reward when the countdown runs out. Who
// closes it: the viewer (CloseScreen, the screen's close control) when the
// outcome is Viewer; otherwise it plays itself out as scripted or configured.
//
// Everything the networks do is traced: "ad_event" for each event raised,
// "ad_screen" for the screen, "ad_banner" when the strip comes or goes.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/AdOutcomeScript.h"
#include "platform/AdsConfig.h"
#include "platform/MobileAdsClient.h"
#include "platform/PlacementAdsClient.h"

namespace eng {
class Engine;
}

namespace longbar {

struct AdScreenState {
    enum class Card { None, Interstitial, Rewarded };
    Card card = Card::None;
    double remaining = 0;       // seconds left of the countdown
    double duration = 0;        // of the whole countdown
    bool rewardEarned = false;  // the countdown of a rewarded ad ran out
    bool banner = false;        // the banner strip is on screen
};

class LocalAdNetworks {
  public:
    struct Options {
        AdsConfig config;
        std::optional<AdOutcomeScript> script;
        // The person in front of the screen closes the ads (the desktop game),
        // unless the script says how a show ends.
        bool viewerDecides = false;
        uint64_t seed = 1;
    };

    LocalAdNetworks(eng::Engine& engine, Options options);
    ~LocalAdNetworks();
    LocalAdNetworks(const LocalAdNetworks&) = delete;
    LocalAdNetworks& operator=(const LocalAdNetworks&) = delete;

    MobileAdsClient& Mobile();
    PlacementAdsClient& Placements();

    // Main thread, outside the engine's frame: moves the networks' clock on
    // by `dt` real seconds and delivers what fell due.
    void Advance(double dt);

    AdScreenState Screen() const;
    // The close control: closes the card at the next Advance.
    void CloseScreen();
    // Ad objects of the first network not yet freed.
    int LiveAdObjects() const;
    double Now() const;

    struct Core;

  private:
    std::shared_ptr<Core> core_;
};

}  // namespace longbar
