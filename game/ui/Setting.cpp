/*
 * Loads the three saved switches in Awake and pushes them to the icons and audio sources; a click
 * then flips one, saves it and refreshes what depends on it. Sound and music are held as members
 * of the panel, while vibration is held in an extension of the engine, so static callers can read
 * it without a panel.
 */
#include "game/ui/Setting.h"

#include "engine/core/GameObject.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Trace.h"
#include "game/flow/SavedState.h"
#include "services/audio/HyperAudioManager.h"

namespace longbar {

namespace {

struct VibrationSwitch final : eng::Extension {
    bool on = true;
};

// Does nothing when the icon isn't linked.
void ShowSprite(const eng::Ref<eng::Image>& icon, bool on, const std::string& onSprite,
                const std::string& offSprite) {
    if (eng::Image* image = icon) image->sprite = on ? onSprite : offSprite;
}

}  // namespace

bool Setting::IsVibrating() {
    const eng::Engine* engine = eng::Engine::CurrentOrNull();
    if (!engine) return true;
    // Only looks the switch up: if it was never set, there is no extension and the answer is on.
    const VibrationSwitch* vibration = engine->FindExt<VibrationSwitch>();
    return !vibration || vibration->on;
}

void Setting::SetVibrating(bool on) {
    eng::Engine::Current().Ext<VibrationSwitch>().on = on;
}

bool Setting::ReadVibrating() {
    return SavedState::Get(VibrationKey);
}

Setting::Setting() {
    Bind("OnGearClick", &Setting::OnGearClick);
    Bind("OnVibrateClick", &Setting::OnVibrateClick);
    Bind("OnSoundClick", &Setting::OnSoundClick);
    Bind("OnMusicClick", &Setting::OnMusicClick);
}

void Setting::Visit(eng::FieldVisitor& v) {
    v.Field("VibrationIcon", VibrationIcon);
    v.Field("VibrateOn", VibrateOn);
    v.Field("VibrateOff", VibrateOff);
    v.Field("SoundIcon", SoundIcon);
    v.Field("SoundOn", SoundOn);
    v.Field("SoundOff", SoundOff);
    v.Field("MusicIcon", MusicIcon);
    v.Field("MusicOn", MusicOn);
    v.Field("MusicOff", MusicOff);
    v.Field("Anim", Anim);
}

void Setting::Awake() {
    isOpen_ = false;
    // Must come before ShowIcons, which reads vibration back through IsVibrating.
    SetVibrating(ReadVibrating());
    sound_ = SavedState::Get(SoundKey);
    music_ = SavedState::Get(MusicKey);
    ShowIcons();
    ApplyAudio();
}

void Setting::ShowIcons() {
    ShowSprite(VibrationIcon, IsVibrating(), VibrateOn, VibrateOff);
    ShowSprite(SoundIcon, sound_, SoundOn, SoundOff);
    ShowSprite(MusicIcon, music_, MusicOn, MusicOff);
}

// mute is the opposite of the switch, so sound_ false gives mute true. Without an audio manager
// the switches still flip and save, but nothing is muted here.
void Setting::ApplyAudio() const {
    HyperAudioManager* audio = HyperAudioManager::Instance();
    if (!audio) return;
    if (eng::AudioSource* sfx = audio->sfxSource) sfx->mute = !sound_;
    if (eng::AudioSource* music = audio->musicSource) music->mute = !music_;
}

// The clip is chosen by the state before the flip: from closed, the first press plays
// "Setting_Open" and the second "Setting_Close". The state flips even when no animation is linked.
void Setting::OnGearClick() {
    const bool wasOpen = isOpen_;
    isOpen_ = !isOpen_;
    if (eng::Animation* anim = Anim) anim->Play(wasOpen ? "Setting_Close" : "Setting_Open");
    engine().GetTrace().Emit("settings", "open", isOpen_);
}

// Sets the live switch before ShowIcons so the icon shows the new state. ApplyAudio isn't needed,
// as vibration touches neither audio source.
void Setting::OnVibrateClick() {
    const bool on = !IsVibrating();
    SetVibrating(on);
    SavedState::Set(VibrationKey, on);
    ShowIcons();
    engine().GetTrace().Emit("setting", "key", VibrationKey.name, "on", on);
}

void Setting::OnSoundClick() {
    sound_ = !sound_;
    SavedState::Set(SoundKey, sound_);
    ShowIcons();
    ApplyAudio();
    engine().GetTrace().Emit("setting", "key", SoundKey.name, "on", sound_);
}

void Setting::OnMusicClick() {
    music_ = !music_;
    SavedState::Set(MusicKey, music_);
    ShowIcons();
    ApplyAudio();
    engine().GetTrace().Emit("setting", "key", MusicKey.name, "on", music_);
}

}  // namespace longbar
