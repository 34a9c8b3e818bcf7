#pragma once
// What the audio sources need from a sound output. The sources keep the
// authoritative playback state in game time; a backend only makes it audible
// (or records it). Calls arrive on the main thread.

#include <cstdint>
#include <memory>

namespace eng {

class AudioClip;
class AudioSource;

// 0 means "no voice": the backend could not or would not start one.
using VoiceId = uint32_t;

struct VoiceStart {
    const AudioSource* source = nullptr;
    std::shared_ptr<AudioClip> clip;
    float gain = 1;  // volume x one-shot scale, 0 when muted
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    bool mute = false;
    double offset = 0;  // seconds into the clip
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual VoiceId Start(const VoiceStart& start) = 0;
    // The game cut the voice before its end (Stop, a new Play, a disabled source).
    virtual void Stop(VoiceId voice) = 0;
    // The voice reached its end in game time; nothing audible should remain.
    virtual void Release(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void SetParams(VoiceId voice, float gain, float pitch) = 0;
    // The application was paused or resumed: silence or resume everything.
    virtual void SetAllPaused(bool /*paused*/) {}
    // Once a frame, after the sources advanced.
    virtual void Update() {}
};

}  // namespace eng
