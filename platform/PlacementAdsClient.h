#pragma once
// The client of the second ad network: it loads its placements by itself and
// only reports which are ready. Listener callbacks come on the main thread.

#include <string>

namespace longbar {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };
const char* ShowResultName(ShowResult result);

class PlacementAdsListener {
  public:
    virtual ~PlacementAdsListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, ShowResult result) = 0;
};

class PlacementAdsClient {
  public:
    virtual ~PlacementAdsClient() = default;
    virtual void AddListener(PlacementAdsListener* listener) = 0;
    virtual void RemoveListener(PlacementAdsListener* listener) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    // A finished callback for the placement follows, with its result.
    virtual void Show(const std::string& placementId) = 0;
    // The banner leaves the screen; kept for later unless `destroy`.
    virtual void HideBanner(bool destroy) = 0;
};

}  // namespace longbar
