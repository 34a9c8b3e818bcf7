/*
 * Keeps a list of voices whose positions follow the engine's clock, and mirrors them to the audio
 * system's backend when there is one. Calls that change playback first run CatchUp, which moves
 * the voices up to now and drops those that ended; the queries compute the same progress without
 * storing it. The source is tracked by the system from its first voice until the list is empty,
 * and `system_` is set only during that time. A voice with id 0 still keeps its timing but causes
 * no backend calls.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

AudioSource::~AudioSource() {
    // Only reached with voices when the object was freed without callbacks.
    if (system_) {
        for (const Voice& v : voices_) {
            if (v.id) system_->Backend().Release(v.id);
        }
        system_->Untrack(*this);
    }
}

void AudioSource::Visit(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("pitch", pitch);
    v.Field("loop", loop);
    v.Field("playOnAwake", playOnAwake);
    v.Field("mute", mute);
}

double AudioSource::Now() const {
    return gameObject().engine().Clock().time;
}

float AudioSource::Speed() const {
    return std::max(pitch, 0.0f);
}

float AudioSource::GainOf(const Voice& v) const {
    if (mute) return 0;
    // Only the volume has an upper limit: volume 0.5 with scale 1.5 gives 0.75, and a scale of 3
    // gives 1.5.
    return std::clamp(volume, 0.0f, 1.0f) * std::max(v.scale, 0.0f);
}

bool AudioSource::Loops(const Voice& v) const {
    return loop && !v.oneShot && v.clip && v.clip->Length() > 0;
}

// `ahead` is clip time not yet added to the position, and a paused voice ignores it. With length
// 2, position 1.5 and ahead 0.5 the voice has ended. A voice with a missing or zero-length clip
// ends at once.
bool AudioSource::Ended(const Voice& v, double ahead) const {
    if (Loops(v)) return false;
    const double length = v.clip ? v.clip->Length() : 0.0;
    return v.position + (v.paused ? 0.0 : ahead) >= length;
}

void AudioSource::CatchUp(double now) {
    const double advance = std::max(now - lastTick_, 0.0) * Speed();
    // Moves on even when every voice is paused, so paused time is never added later.
    lastTick_ = now;
    for (Voice& v : voices_) {
        if (v.paused) continue;
        v.position += advance;
        // Keeps the overshoot across the loop point: position 2.3 in a clip of length 2 becomes
        // 0.3.
        if (Loops(v)) v.position = std::fmod(v.position, static_cast<double>(v.clip->Length()));
    }
    // Voices that reached their end are gone; nothing audible remains of them.
    auto ended = [this](const Voice& v) { return Ended(v, 0); };
    // The backend is told before the erase, while the ids still exist, and before Untrack, which
    // clears `system_`.
    for (const Voice& v : voices_) {
        if (system_ && v.id && ended(v)) system_->Backend().Release(v.id);
    }
    std::erase_if(voices_, ended);
    if (voices_.empty() && system_) system_->Untrack(*this);
}

void AudioSource::Advance(double now) {
    CatchUp(now);
    // CatchUp may just have untracked the source, which leaves `system_` null.
    if (!system_) return;
    const float speed = Speed();
    for (Voice& v : voices_) {
        const float gain = GainOf(v);
        if (v.id && (gain != v.sentGain || speed != v.sentPitch)) {
            system_->Backend().SetParams(v.id, gain, speed);
            v.sentGain = gain;
            v.sentPitch = speed;
        }
    }
}

void AudioSource::StartVoice(std::shared_ptr<AudioClip> voiceClip, float scale, bool oneShot) {
    Voice v;
    v.clip = std::move(voiceClip);
    v.scale = scale;
    v.oneShot = oneShot;
    v.sentGain = GainOf(v);
    v.sentPitch = Speed();
    // `system_` is null for a source without tracked voices, so the engine's system is looked up
    // then.
    AudioSystem* system = system_ ? system_ : AudioSystem::Find(gameObject().engine());
    if (system) {
        VoiceStart start;
        start.source = this;
        start.clip = v.clip;
        start.gain = v.sentGain;
        start.pitch = v.sentPitch;
        start.loop = Loops(v);
        start.oneShot = oneShot;
        start.mute = mute;
        v.id = system->Backend().Start(start);
        // Tracked once only: the source remembers a single slot, so a second entry would stay
        // behind after Untrack.
        if (!system_) system->Track(*this);
    }
    voices_.push_back(std::move(v));
}

void AudioSource::CutVoice(const Voice& v) {
    if (system_ && v.id) system_->Backend().Stop(v.id);
}

void AudioSource::CutAll() {
    for (const Voice& v : voices_) CutVoice(v);
    voices_.clear();
    // Last, because CutVoice needs `system_` to reach the backend.
    if (system_) system_->Untrack(*this);
}

void AudioSource::Detach() {
    // The ids mean nothing without their backend; the voices themselves stay and go on in game
    // time.
    for (Voice& v : voices_) v.id = 0;
    system_ = nullptr;
}

void AudioSource::Play() {
    // Brings `lastTick_` up to now, so the new voice is not advanced by time that passed before it
    // started.
    CatchUp(Now());
    // At most one voice is not a one-shot, since only Play starts such a voice and it removes the
    // previous one here.
    auto main =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.oneShot; });
    if (main != voices_.end()) {
        CutVoice(*main);
        voices_.erase(main);
    }
    if (clip) StartVoice(std::static_pointer_cast<AudioClip>(clip.GetAsset()), 1.0f, false);
    // Reached with no voices when there was no clip to start and no one-shot is left.
    if (voices_.empty() && system_) system_->Untrack(*this);
}

void AudioSource::Stop() {
    CatchUp(Now());
    CutAll();
}

void AudioSource::Pause() {
    CatchUp(Now());
    for (Voice& v : voices_) {
        if (v.paused) continue;
        v.paused = true;
        if (system_ && v.id) system_->Backend().SetPaused(v.id, true);
    }
}

void AudioSource::UnPause() {
    // Runs while the voices are still paused, so the time spent paused is skipped.
    CatchUp(Now());
    for (Voice& v : voices_) {
        if (!v.paused) continue;
        v.paused = false;
        if (system_ && v.id) system_->Backend().SetPaused(v.id, false);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& shot, float volumeScale) {
    if (!shot) return;
    CatchUp(Now());
    StartVoice(shot, volumeScale, true);
}

bool AudioSource::IsPlaying() const {
    // Being const, this leaves the positions alone and works out the pending progress: 0.25
    // seconds at pitch 2 is 0.5 seconds of clip.
    const double ahead = std::max(Now() - lastTick_, 0.0) * Speed();
    for (const Voice& v : voices_) {
        if (!v.paused && !Ended(v, ahead)) return true;
    }
    return false;
}

double AudioSource::PlaybackTime() const {
    const double ahead = std::max(Now() - lastTick_, 0.0) * Speed();
    for (const Voice& v : voices_) {
        if (v.oneShot || Ended(v, ahead)) continue;
        if (v.paused) return v.position;
        const double t = v.position + ahead;
        return Loops(v) ? std::fmod(t, static_cast<double>(v.clip->Length())) : t;
    }
    return 0;
}

size_t AudioSource::VoiceCount() const {
    const double ahead = std::max(Now() - lastTick_, 0.0) * Speed();
    size_t n = 0;
    for (const Voice& v : voices_) n += Ended(v, ahead) ? 0 : 1;
    return n;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    clip.SetAsset(std::move(newClip));
}

void AudioSource::OnEnable() {
    // Room for a few overlapping voices, made while the object comes in
    // rather than at its first sound mid-run.
    if (voices_.capacity() == 0) voices_.reserve(4);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace eng
