#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace eng {

namespace {

// Where the sources of an engine find its audio system.
struct AudioSystemSlot final : Extension {
    AudioSystem* system = nullptr;
};

}  // namespace

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(std::move(backend)) {
    active_.reserve(16);
    AudioSystem*& slot = engine_.Ext<AudioSystemSlot>().system;
    if (!slot) slot = this;
    engine_.AddSystem(this);
}

AudioSystem::~AudioSystem() {
    engine_.RemoveSystem(this);
    if (auto* slot = engine_.FindExt<AudioSystemSlot>(); slot && slot->system == this) {
        slot->system = nullptr;
    }
    for (AudioSource* source : active_) source->Detach();
    active_.clear();
}

AudioSystem* AudioSystem::Find(const Engine& engine) {
    const AudioSystemSlot* slot = engine.FindExt<AudioSystemSlot>();
    return slot ? slot->system : nullptr;
}

void AudioSystem::Render() {
    if (engine_.Paused() != paused_) {
        paused_ = engine_.Paused();
        backend_->SetAllPaused(paused_);
    }
    const double now = engine_.Clock().time;
    // Backwards, because a source whose voices all ended leaves the list by
    // swapping the last entry into its place, which was already advanced.
    for (size_t i = active_.size(); i-- > 0;) {
        if (i < active_.size()) active_[i]->Advance(now);
    }
    backend_->Update();
}

void AudioSystem::Track(AudioSource& source) {
    source.system_ = this;
    source.slot_ = active_.size();
    active_.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    if (source.system_ != this) return;
    const size_t slot = source.slot_;
    active_[slot] = active_.back();
    active_[slot]->slot_ = slot;
    active_.pop_back();
    source.system_ = nullptr;
}

}  // namespace eng
