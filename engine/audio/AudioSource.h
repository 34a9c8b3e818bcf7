#pragma once
// A sound emitter on a GameObject.
//
// Playback is kept in game time, so a headless run knows exactly when a clip
// ends: a clip started by Play stops being IsPlaying once its length (divided
// by the pitch) of game time has passed, unless it loops. Positions are
// brought up to date from the engine's clock whenever the source is asked or
// told something, and once a frame by the AudioSystem, which is also what
// makes the sound audible through its backend. Without an AudioSystem the
// timing still holds; nothing is heard or recorded.
//
// The source has one voice for its own clip (Play) and any number of
// overlapping one-shots (PlayOneShot). Volume, pitch and mute belong to the
// source and apply to every voice, also those already sounding; a change
// reaches the backend at the end of the frame.
//
// Disabling the source or deactivating its object stops it; enabling it plays
// its clip again when playOnAwake is set.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource final : public Component {
    LB_COMPONENT(AudioSource)

  public:
    // Authored.
    AssetRef<AudioClip> clip;
    float volume = 1;  // used within [0, 1]
    float pitch = 1;   // playback speed; 0 and below hold the position
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    ~AudioSource() override;
    void Visit(FieldVisitor& v) override;

    // Starts `clip` from its beginning, cutting the clip this source was
    // playing (one-shots go on). With no clip it only cuts.
    void Play();
    // Cuts every voice, one-shots included.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `shot` once over whatever is sounding, at volume x volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale = 1);

    // True while any voice is sounding and not paused.
    bool IsPlaying() const;
    // Seconds into the clip started by Play; 0 when it is not playing.
    double PlaybackTime() const;
    size_t VoiceCount() const;

    void SetClip(std::shared_ptr<AudioClip> newClip);
    AudioClip* Clip() const { return clip.Get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0;
        float scale = 1;
        VoiceId id = 0;
        bool oneShot = false;
        bool paused = false;
        float sentGain = 1;
        float sentPitch = 1;
    };

    double Now() const;
    float Speed() const;
    float GainOf(const Voice& v) const;
    bool Loops(const Voice& v) const;
    bool Ended(const Voice& v, double ahead) const;
    void CatchUp(double now);
    void Advance(double now);  // the AudioSystem's per-frame turn
    void StartVoice(std::shared_ptr<AudioClip> voiceClip, float scale, bool oneShot);
    void CutVoice(const Voice& v);
    void CutAll();
    void Detach();  // the AudioSystem goes away

    std::vector<Voice> voices_;
    double lastTick_ = 0;
    AudioSystem* system_ = nullptr;  // set while the system tracks this source
    size_t slot_ = 0;
};

}  // namespace eng
