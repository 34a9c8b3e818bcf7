#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {
// Voices at once that a game frame reaches without growing the tables.
constexpr size_t kVoicesAhead = 32;
// Object and clip names up to this long are copied into a voice without
// growing its strings.
constexpr size_t kNameAhead = 48;
}  // namespace

SilentAudioBackend::SilentAudioBackend(Trace* trace, bool keepRecords)
    : trace_(trace), keepRecords_(keepRecords) {
    voices_.reserve(kVoicesAhead);
    spare_.reserve(kVoicesAhead);
    // The spare nodes are made now, names and all, so that neither the first
    // sounds of a level nor a longer name than the node last held touch the
    // heap mid-game.
    for (VoiceId id = 0; id < kVoicesAhead; ++id) {
        Voice& voice = voices_.try_emplace(id).first->second;
        voice.record.source.reserve(kNameAhead);
        voice.record.clip.reserve(kNameAhead);
        spare_.push_back(voices_.extract(id));
    }
}

VoiceId SilentAudioBackend::Start(const VoiceStart& start) {
    const VoiceId id = nextId_++;
    Voices::iterator it;
    if (spare_.empty()) {
        it = voices_.try_emplace(id).first;
    } else {
        Voices::node_type node = std::move(spare_.back());
        spare_.pop_back();
        node.key() = id;
        it = voices_.insert(std::move(node)).position;
    }
    Voice& voice = it->second;
    voice.record.source.assign(start.source ? start.source->gameObject().name : std::string_view());
    voice.record.clip.assign(start.clip ? start.clip->name : std::string_view());
    voice.record.volume = start.gain;
    voice.record.loop = start.loop;
    voice.record.oneShot = start.oneShot;
    voice.record.mute = start.mute;
    voice.gain = start.gain;
    voice.pitch = start.pitch;
    voice.paused = false;
    if (trace_ && trace_->Enabled()) {
        // Emitted with its fields rather than a JSON object built here: the
        // trace writes them over the last such event's, allocating nothing.
        const Record& r = voice.record;
        if (start.mute) {
            trace_->Emit("audio_play", "source", r.source, "clip", r.clip, "volume", r.volume,
                         "loop", r.loop, "oneShot", r.oneShot, "mute", true);
        } else {
            trace_->Emit("audio_play", "source", r.source, "clip", r.clip, "volume", r.volume,
                         "loop", r.loop, "oneShot", r.oneShot);
        }
    }
    if (keepRecords_) plays_.push_back(voice.record);
    return id;
}

void SilentAudioBackend::Retire(Voices::iterator it) {
    spare_.push_back(voices_.extract(it));
}

void SilentAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (trace_ && trace_->Enabled()) {
        trace_->Emit("audio_stop", "source", it->second.record.source, "clip",
                     it->second.record.clip);
    }
    if (keepRecords_) stops_.push_back(it->second.record);
    Retire(it);
}

void SilentAudioBackend::Release(VoiceId voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) Retire(it);
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void SilentAudioBackend::SetParams(VoiceId voice, float gain, float pitch) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.gain = gain;
        it->second.pitch = pitch;
    }
}

void SilentAudioBackend::ClearRecords() {
    plays_.clear();
    stops_.clear();
}

float SilentAudioBackend::Gain(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.gain;
}

float SilentAudioBackend::Pitch(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1.0f : it->second.pitch;
}

bool SilentAudioBackend::Paused(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

}  // namespace eng
