#pragma once
// The start menu's settings panel: the gear opens and closes it, and its
// switches turn vibration, sound effects and music on or off. Each switch is
// saved at once as an int that means on only when it is exactly 1, and read
// again whenever a level scene creates its panel.
//
// The vibration switch is the gate of every haptic pulse (Haptics). Sound
// and music mute the audio manager's effect and music sources.
//
// Trace: "settings" {open} for the gear; "setting" {key, on} for a switch.

#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Image.h"
#include "game/flow/PrefKeys.h"

namespace longbar {

class Setting : public eng::Behaviour {
    LB_COMPONENT(Setting)

  public:
    static constexpr BoolKey VibrationKey = prefkeys::kVibrate;
    static constexpr BoolKey SoundKey = prefkeys::kSound;
    static constexpr BoolKey MusicKey = prefkeys::kMusic;

    // The switch every pulse obeys: on until a Setting reads the saved one,
    // and kept across scenes. Each engine has its own; with none, it is on.
    static bool IsVibrating();
    static void SetVibrating(bool on);

    eng::Ref<eng::Image> VibrationIcon;
    std::string VibrateOn = "vibrate";
    std::string VibrateOff = "vibrate_off";
    eng::Ref<eng::Image> SoundIcon;
    std::string SoundOn = "sound";
    std::string SoundOff = "sound_off";
    eng::Ref<eng::Image> MusicIcon;
    std::string MusicOn = "music";
    std::string MusicOff = "music_off";
    eng::Ref<eng::Animation> Anim;  // "Setting_Open", "Setting_Close"

    Setting();
    void Visit(eng::FieldVisitor& v) override;
    void Awake() override;

    // On exactly when the saved value is 1.
    static bool ReadVibrating();

    bool IsOpen() const { return isOpen_; }
    bool SoundOnNow() const { return sound_; }
    bool MusicOnNow() const { return music_; }

    void OnGearClick();
    void OnVibrateClick();
    void OnSoundClick();
    void OnMusicClick();

  private:
    void ShowIcons();
    void ApplyAudio() const;

    bool isOpen_ = false;
    bool sound_ = true;
    bool music_ = true;
};

}  // namespace longbar
