#include "services/audio/HyperAudioManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace longbar {

eng::Ref<HyperAudioManager> HyperAudioManager::instance_;

void HyperAudioManager::Awake() {
    if (instance_) {
        engine().Destroy(&gameObject());
        return;
    }
    instance_ = this;
    engine().KeepAcrossLoads(gameObject());
    musicSource = gameObject().AddComponent<eng::AudioSource>();
    sfxSource = gameObject().AddComponent<eng::AudioSource>();
}

void HyperAudioManager::PlayClip(const std::shared_ptr<eng::AudioClip>& targetClip,
                                 HyperAudioEvent::ClipType clipType, float volume) {
    // The volume is set before the start rather than after: it belongs to the
    // source, so what is heard is the same, and the start already carries it.
    switch (clipType) {
        case HyperAudioEvent::ClipType::sfx:
            if (!sfxSource) return;
            sfxSource->volume = volume;
            sfxSource->PlayOneShot(targetClip);
            return;
        case HyperAudioEvent::ClipType::music:
            if (!musicSource) return;
            if (musicSource->clip.GetAsset() == targetClip) return;
            musicSource->SetClip(targetClip);
            musicSource->volume = volume;
            musicSource->Play();
            return;
    }
    eng::Log::Error(">>> ERROR : clip type has NO audioSource");
}

void HyperAudioManager::StopAudio(const std::shared_ptr<eng::AudioClip>& clip) {
    if (!musicSource || musicSource->clip.GetAsset() != clip) return;
    musicSource->Stop();
    musicSource->SetClip(nullptr);
}

}  // namespace longbar
