#pragma once
// The desktop's sound: plays through the device's backend and traces each
// start and cut exactly as the simulator's silent backend does, so that a
// desktop run's trace and its headless replay's read the same. The game sees
// the silent backend's voice ids (a voice for every start, as headless),
// whether or not the device had a voice free.

#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentAudioBackend.h"

namespace eng {
class Trace;
}

namespace longbar {

class TeeAudioBackend final : public eng::AudioBackend {
  public:
    explicit TeeAudioBackend(std::unique_ptr<eng::AudioBackend> output);

    // The trace exists only once the engine does; call before the first sound.
    void TraceTo(eng::Trace& trace);

    eng::VoiceId Start(const eng::VoiceStart& start) override;
    void Stop(eng::VoiceId voice) override;
    void Release(eng::VoiceId voice) override;
    void SetPaused(eng::VoiceId voice, bool paused) override;
    void SetParams(eng::VoiceId voice, float gain, float pitch) override;
    void SetAllPaused(bool paused) override { output_->SetAllPaused(paused); }
    void Update() override { output_->Update(); }

  private:
    // The device's voice for a game voice, 0 for none; Take also forgets it.
    eng::VoiceId Output(eng::VoiceId voice) const;
    eng::VoiceId Take(eng::VoiceId voice);

    std::unique_ptr<eng::AudioBackend> output_;
    std::unique_ptr<eng::SilentAudioBackend> traced_;
    // Game voice to device voice; as many as play at once, reserved ahead.
    std::vector<std::pair<eng::VoiceId, eng::VoiceId>> voices_;
};

}  // namespace longbar
