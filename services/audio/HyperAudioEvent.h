#pragma once
// A sound event: an authored asset naming a clip, whether it is music-kind or
// a sound effect, and its volume. Gameplay holds events and only plays or
// stops them; the audio manager owns the sources.
//
//   {"type": "HyperAudioEvent", "clipType": 1, "volume": 0.8,
//    "clip": {"asset": "audio/clips/land.json"}}
//
// clipType is authored as its integer: music = 0, sfx = 1. Events that are
// stopped as well as played (rail riding, lava) must be music-kind: only the
// music source can be stopped and only it ignores a repeated play of the
// clip it already holds.

#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldVisitor.h"

namespace longbar {

class HyperAudioEvent final : public eng::DataAsset {
  public:
    static constexpr std::string_view kTypeName = "HyperAudioEvent";

    enum class ClipType { music = 0, sfx = 1 };
    // Kept with the event type for authored data; nothing reads it.
    enum class PlayType { loop = 0, oneShot = 1 };

    // Authored.
    ClipType clipType = ClipType::sfx;
    float volume = 1;
    eng::AssetRef<eng::AudioClip> clip;

    std::string_view TypeName() const override { return kTypeName; }
    void Visit(eng::FieldVisitor& v) override;

    void PlayClip() const;
    void StopClip() const;

    std::shared_ptr<eng::AudioClip> Clip() const;

  private:
    // An event played before any manager exists says so once, not every step.
    mutable bool warned_ = false;
    void WarnNoManager() const;
};

}  // namespace longbar
