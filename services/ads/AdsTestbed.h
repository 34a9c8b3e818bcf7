#pragma once
// A testbed for the ad facade, for small scenes and headless runs: it asks
// for a rewarded ad whenever the facade says one is ready (at most every
// `rewardedEvery` seconds), optionally for an interstitial and the banner,
// and counts the completions it is handed. Each request and completion is
// traced as "ad_testbed".

#include "engine/core/Behaviour.h"

namespace longbar {

class AdsTestbed final : public eng::Behaviour {
    LB_COMPONENT(AdsTestbed)

  public:
    float rewardedEvery = 1;      // seconds between rewarded requests; 0: none
    float interstitialEvery = 0;  // seconds between interstitial requests; 0: none
    bool banner = false;          // asks for the banner at start

    void Visit(eng::FieldVisitor& v) override;
    void Start() override;
    void Update() override;

    int Requests() const { return requests_; }
    int Completions() const { return completions_; }

  private:
    void OnRewardedFinished();

    float sinceRewarded_ = 0;
    float sinceInterstitial_ = 0;
    int requests_ = 0;
    int completions_ = 0;
};

}  // namespace longbar
