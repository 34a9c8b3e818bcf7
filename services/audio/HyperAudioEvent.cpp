/*
 * Forwards plays and stops of an authored sound to the live HyperAudioManager; with none, the call
 * is dropped and a warning is logged once per event.
 */
#include "services/audio/HyperAudioEvent.h"

#include <string>

#include "engine/core/Log.h"
#include "services/audio/HyperAudioManager.h"

namespace longbar {

void HyperAudioEvent::Visit(eng::FieldVisitor& v) {
    v.Field("clipType", clipType);
    v.Field("volume", volume);
    v.Field("clip", clip);
}

std::shared_ptr<eng::AudioClip> HyperAudioEvent::Clip() const {
    return std::static_pointer_cast<eng::AudioClip>(clip.GetAsset());
}

void HyperAudioEvent::WarnNoManager() const {
    if (warned_) return;
    warned_ = true;
    eng::Log::Warning(">>> no HyperAudioManager: sound event '" + Path() + "' is not heard");
}

void HyperAudioEvent::PlayClip() const {
    HyperAudioManager* manager = HyperAudioManager::Instance();
    if (!manager) return WarnNoManager();
    manager->PlayClip(Clip(), clipType, volume);
}

void HyperAudioEvent::StopClip() const {
    HyperAudioManager* manager = HyperAudioManager::Instance();
    if (!manager) return WarnNoManager();
    // Only the clip is passed, not clipType: the manager stops its music source if that holds this
    // very clip, and otherwise does nothing.
    manager->StopAudio(Clip());
}

}  // namespace longbar
