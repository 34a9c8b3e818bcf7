/*
 * Plays clips on a fixed pool of OpenAL sources, one per slot. Start gets the clip's buffer from a
 * cache, uploading it on first use, claims a free slot and returns an id; the later calls on a
 * voice go through Find, which ignores ids that no longer match. A slot comes back through Stop,
 * Release or, once the source has played out, Update. Without a device the slot list stays empty
 * and context_ null, so each call finds nothing to do.
 */
#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

// Voice ids carry the slot and a generation, so a stale id from a recycled
// slot never touches the new voice.
VoiceId MakeId(size_t slot, uint32_t generation) {
    // Slot 2 in generation 5 gives 5 * 256 + 3 = 1283. Storing slot + 1 keeps the id from being 0,
    // which marks a free slot and a failed start.
    return static_cast<VoiceId>(((generation & 0xFFFFFFu) << 8) | ((slot + 1) & 0xFFu));
}

// OpenAL rejects a pitch of 0; a held source is paused instead.
float AlPitch(float pitch) {
    return std::clamp(pitch, 0.01f, 4.0f);
}

}  // namespace

OpenAlBackend::OpenAlBackend() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("audio: no output device, playing silently");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::Info("audio: no output device, playing silently");
        return;
    }
    // Set only once both device and context work, so a non-null context_ means the sources can be
    // used.
    device_ = device;
    context_ = context;
    slots_.resize(kVoiceCount);
    for (Slot& slot : slots_) alGenSources(1, &slot.source);
    buffers_.reserve(32);
}

OpenAlBackend::~OpenAlBackend() {
    if (!context_) return;
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The context must also stay current until both are gone.
    for (Slot& slot : slots_) {
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteSources(1, &slot.source);
    }
    for (auto& [clip, entry] : buffers_) alDeleteBuffers(1, &entry.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

// Returns the clip's cached buffer or uploads one; 0 means the clip is empty or was refused. The
// cache is keyed by address, and the weak pointer tells whether the same clip still lives there.
unsigned int OpenAlBackend::BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        // Same address, other clip: the old one was freed and its slot reused.
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // Voices still playing the old buffer are cut first, since it cannot be deleted while
        // attached.
        for (Slot& slot : slots_) {
            ALint bound = 0;
            alGetSourcei(slot.source, AL_BUFFER, &bound);
            if (static_cast<ALuint>(bound) == it->second.buffer) Free(slot);
        }
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    const std::vector<float>& samples = clip->Samples();
    if (samples.empty()) return 0;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // The clamp keeps the result within 16 bits: 0.5 becomes 16384, and anything below -1
        // becomes -32767.
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip->frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::Error("audio: OpenAL refused the samples of clip '" + clip->name + "'");
        // Nothing is cached on failure, so the next start of this clip tries again.
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

VoiceId OpenAlBackend::Start(const VoiceStart& start) {
    if (!context_ || !start.clip) return 0;
    const ALuint buffer = BufferFor(start.clip);
    if (!buffer) return 0;  // a silent clip has nothing to hear
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.voice; });
    if (free == slots_.end()) return 0;  // every voice busy: this sound is dropped
    Slot& slot = *free;
    // A new generation for each use makes ids from the slot's earlier voices stop matching.
    ++slot.generation;
    slot.voice = MakeId(static_cast<size_t>(free - slots_.begin()), slot.generation);
    slot.paused = false;
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(slot.source, AL_LOOPING, start.loop ? AL_TRUE : AL_FALSE);
    // A position of zero relative to the listener plays the sound without panning or distance
    // loss.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(slot.source, AL_POSITION, 0, 0, 0);
    alSourcef(slot.source, AL_GAIN, start.gain);
    alSourcef(slot.source, AL_PITCH, AlPitch(start.pitch));
    alSourcef(slot.source, AL_SEC_OFFSET, static_cast<ALfloat>(start.offset));
    alSourcePlay(slot.source);
    // Paused after playing, not left unplayed: OpenAL ignores a pause on a source that never
    // started, and SetParams resumes only sources in the paused state.
    if (start.pitch <= 0 || allPaused_) alSourcePause(slot.source);
    return slot.voice;
}

OpenAlBackend::Slot* OpenAlBackend::Find(VoiceId voice) {
    if (!voice) return nullptr;
    // Id 1283 gives index 2. A low byte of 0 wraps to a huge index, which the size check rejects;
    // comparing the whole id then catches old generations.
    const size_t index = (voice & 0xFFu) - 1;
    if (index >= slots_.size() || slots_[index].voice != voice) return nullptr;
    return &slots_[index];
}

void OpenAlBackend::Free(Slot& slot) {
    alSourceStop(slot.source);
    // Detaching lets the buffer be deleted later; OpenAL allows it only on a source that is not
    // playing, hence the stop first.
    alSourcei(slot.source, AL_BUFFER, 0);
    slot.voice = 0;
    slot.paused = false;
}

void OpenAlBackend::Stop(VoiceId voice) {
    if (Slot* slot = Find(voice)) Free(*slot);
}

void OpenAlBackend::Release(VoiceId voice) {
    Stop(voice);
}

void OpenAlBackend::SetPaused(VoiceId voice, bool paused) {
    Slot* slot = Find(voice);
    if (!slot) return;
    slot->paused = paused;
    if (paused) {
        alSourcePause(slot->source);
    } else if (!allPaused_) {
        alSourcePlay(slot->source);
    }
}

void OpenAlBackend::SetParams(VoiceId voice, float gain, float pitch) {
    Slot* slot = Find(voice);
    if (!slot) return;
    alSourcef(slot->source, AL_GAIN, gain);
    alSourcef(slot->source, AL_PITCH, AlPitch(pitch));
    ALint state = 0;
    alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
    if (pitch <= 0 && state == AL_PLAYING) alSourcePause(slot->source);
    // A voice can be held by its pitch, its own pause or the global one, and resumes here only
    // when none applies. The state check matters because playing a source that already plays
    // restarts it.
    if (pitch > 0 && state == AL_PAUSED && !slot->paused && !allPaused_) alSourcePlay(slot->source);
}

void OpenAlBackend::SetAllPaused(bool paused) {
    allPaused_ = paused;
    for (Slot& slot : slots_) {
        // Voices paused on their own are skipped, so lifting the global pause does not wake them.
        if (!slot.voice || slot.paused) continue;
        if (paused) {
            alSourcePause(slot.source);
        } else {
            alSourcePlay(slot.source);
        }
    }
}

void OpenAlBackend::Update() {
    // A voice that played out on the device gives its slot back at once, so
    // overlapping effects never run out of slots; the game's clock may lag
    // a little, and its later Release of that id then finds nothing.
    for (Slot& slot : slots_) {
        if (!slot.voice) continue;
        ALint state = 0;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        // Paused sources report another state and keep their slots.
        if (state == AL_STOPPED) Free(slot);
    }
}

size_t OpenAlBackend::BusyVoiceCount() const {
    return static_cast<size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.voice != 0; }));
}

}  // namespace eng
