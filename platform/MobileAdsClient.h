#pragma once
// The client of the first ad network: one ad object per load, per ad unit.
//
// An ad object raises its events on whichever thread the network likes (a
// worker of its own, as a real client may), so handlers must only hand
// values over. Each event reaches the handlers of the object that raised it.
// The network keeps an object it still has events for; once nobody else
// holds it and it has none left, it is freed.
//
//   Load   ends with exactly one loaded or failed-to-load event
//   Show   rewarded: earned, failed-to-show and closed follow; interstitial:
//          closed follows; banner: it goes on screen (it also does so on its
//          own once loaded, unless hidden)
//   Hide   banner only: it leaves the screen and stays loaded; may be called
//          from an event handler on the network's thread
//   Destroy  releases the object's resources; it raises nothing more

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace longbar {

enum class AdFormat { Banner, Interstitial, Rewarded };
const char* AdFormatName(AdFormat format);

// Every request the game makes is empty: no keywords, targeting or extras.
struct AdRequest {};

// Applies to every request after it is set.
struct AdRequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

struct AdSize {
    int width = 320;
    int height = 50;
};
inline constexpr AdSize kStandardBanner{320, 50};

enum class AdPosition { Bottom };

struct MobileAdEvents {
    using FailedToLoad = std::function<void(const std::string& message)>;
    std::function<void()> loaded;
    FailedToLoad failedToLoad;
    std::function<void()> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;
};

class MobileAd {
  public:
    virtual ~MobileAd() = default;
    virtual AdFormat Format() const = 0;
    // Before Load; replaces the handlers.
    virtual void Subscribe(MobileAdEvents events) = 0;
    virtual void Load(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class MobileAdsClient {
  public:
    virtual ~MobileAdsClient() = default;
    virtual void SetRequestConfiguration(const AdRequestConfiguration& configuration) = 0;
    // `done` comes once, on any thread; loads may start after it.
    virtual void Initialize(std::function<void()> done) = 0;
    virtual std::shared_ptr<MobileAd> MakeBanner(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) = 0;
    virtual std::shared_ptr<MobileAd> MakeInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<MobileAd> MakeRewarded(const std::string& adUnitId) = 0;
};

}  // namespace longbar
