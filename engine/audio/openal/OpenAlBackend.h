#pragma once
// Sound through OpenAL Soft. Clips become OpenAL buffers the first time they
// play; voices come from a fixed pool of OpenAL sources, so playing a sound
// allocates nothing once its clip has been heard.
//
// Without an output device (a server, a container, a machine without sound)
// it logs one info line and stays silent; the game cannot tell the
// difference, since playback state lives in the sources' game time.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class OpenAlBackend final : public AudioBackend {
  public:
    static constexpr size_t kVoiceCount = 32;

    OpenAlBackend();
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool HasDevice() const { return context_ != nullptr; }

    VoiceId Start(const VoiceStart& start) override;
    void Stop(VoiceId voice) override;
    void Release(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void SetParams(VoiceId voice, float gain, float pitch) override;
    void SetAllPaused(bool paused) override;
    void Update() override;

    // Voices currently holding an OpenAL source.
    size_t BusyVoiceCount() const;

  private:
    struct Slot {
        unsigned int source = 0;
        VoiceId voice = 0;  // 0 when free
        uint32_t generation = 0;
        bool paused = false;
    };
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        unsigned int buffer = 0;
    };

    Slot* Find(VoiceId voice);
    void Free(Slot& slot);
    unsigned int BufferFor(const std::shared_ptr<AudioClip>& clip);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::vector<Slot> slots_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    bool allPaused_ = false;
};

}  // namespace eng
