#pragma once
// The engine's audio turn: once a frame, after LateUpdate, it advances the
// sources that have something to play, hands changes to its backend and
// silences the backend while the application is paused.
//
//   eng::AudioSystem audio(engine, std::make_unique<eng::SilentAudioBackend>(&engine.GetTrace()));
//
// It adds itself to the engine and must be destroyed before the engine.
// Sources find the system of their engine on their own; an engine has one
// (a second one made while the first lives is never found).

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"

namespace eng {

class AudioSource;

class AudioSystem final : public System {
  public:
    AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The system of `engine`, or null.
    static AudioSystem* Find(const Engine& engine);

    AudioBackend& Backend() { return *backend_; }
    // Sources with at least one voice.
    size_t ActiveSourceCount() const { return active_.size(); }

    void Render() override;

  private:
    friend class AudioSource;
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> active_;
    bool paused_ = false;
};

}  // namespace eng
