#pragma once
// The run-long audio manager: one music source and one sound-effect source on
// its own object, reached by the sound events through Instance().
//
//   music  a clip replaces the previous one and can be stopped; a play of the
//          clip the source already holds does nothing at all, even when that
//          clip has played to its end. Nothing loops it.
//   sfx    one-shots that overlap and cannot be stopped; the volume belongs to
//          the source, so a play also sets the level of every effect still
//          sounding.
//
// The first manager created becomes the instance and survives scene loads; a
// later one destroys its own object and does nothing else.

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "services/audio/HyperAudioEvent.h"

namespace longbar {

class HyperAudioManager final : public eng::Behaviour {
    LB_COMPONENT(HyperAudioManager)

  public:
    static HyperAudioManager* Instance() { return instance_.Get(); }

    // Added to the manager's object at creation, music first.
    eng::Ref<eng::AudioSource> musicSource;
    eng::Ref<eng::AudioSource> sfxSource;

    void PlayClip(const std::shared_ptr<eng::AudioClip>& targetClip,
                  HyperAudioEvent::ClipType clipType, float volume);
    void StopAudio(const std::shared_ptr<eng::AudioClip>& clip);

    void Awake() override;

  private:
    // Reads as empty once the manager's object is gone.
    static eng::Ref<HyperAudioManager> instance_;
};

}  // namespace longbar
