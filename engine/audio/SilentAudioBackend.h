#pragma once
// A backend that plays nothing and remembers what it was asked: the
// simulator's and the tests' audio output. Each start is a trace event
//     {"ev": "audio_play", "source": object name, "clip": clip name,
//      "volume": v, "loop": b, "oneShot": b}
// and each cut before the end one
//     {"ev": "audio_stop", "source": object name, "clip": clip name}.
// A clip that simply plays to its end is not traced.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class Trace;

class SilentAudioBackend final : public AudioBackend {
  public:
    struct Record {
        std::string source;
        std::string clip;
        float volume = 0;
        bool loop = false;
        bool oneShot = false;
        bool mute = false;
    };

    // `trace` may be null. Long headless runs that only want the trace pass
    // keepRecords = false so that the record lists do not grow.
    explicit SilentAudioBackend(Trace* trace = nullptr, bool keepRecords = true);

    VoiceId Start(const VoiceStart& start) override;
    void Stop(VoiceId voice) override;
    void Release(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetParams(VoiceId voice, float gain, float pitch) override;

    const std::vector<Record>& Plays() const { return plays_; }
    const std::vector<Record>& Stops() const { return stops_; }
    void ClearRecords();

    // The id the latest Start returned.
    VoiceId LastStarted() const { return nextId_ - 1; }
    // Voices started and neither stopped nor released.
    size_t LiveVoiceCount() const { return voices_.size(); }
    // The last gain and pitch a live voice was given; -1 for an unknown voice.
    float Gain(VoiceId voice) const;
    float Pitch(VoiceId voice) const;
    bool Paused(VoiceId voice) const;

  private:
    struct Voice {
        Record record;
        float gain = 1;
        float pitch = 1;
        bool paused = false;
    };

    using Voices = std::unordered_map<VoiceId, Voice>;
    // Moves a finished voice's node to the spares.
    void Retire(Voices::iterator it);

    Trace* trace_;
    bool keepRecords_;
    VoiceId nextId_ = 1;
    Voices voices_;
    // Nodes of finished voices, names and all, taken again by the next
    // starts: a steady game starts its sounds without touching the heap.
    std::vector<Voices::node_type> spare_;
    std::vector<Record> plays_;
    std::vector<Record> stops_;
};

}  // namespace eng
