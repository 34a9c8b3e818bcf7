// The settings panel of the shipped start menu: the saved switches as the
// level scenes read them, the gear and its clips, and the switches surviving
// an app restart.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.h"
#include "game/ui/Setting.h"
#include "services/audio/HyperAudioManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kSettings = "Canvas/StartMenu/Settings";

size_t PulsesInARun(test::LevelCanvas& level) {
    const size_t before = level.Events("haptic").size();
    level.Click("Canvas/StartMenu/TouchArea");
    level.Seconds(3);  // the first gems of the course are picked up
    return level.Events("haptic").size() - before;
}

// Vibration is on exactly when the saved value is 1 or absent; otherwise no
// pulse of the run is felt.
TEST(Setting, TheSavedVibrationSwitchGatesEveryPulseOfTheRun) {
    struct Case {
        int stored;  // -1: absent
        bool on;
    };
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored);
        test::LevelCanvas level("scenes/Level_1_City.json",
                                c.stored < 0 ? test::LevelCanvas::Keys{}
                                             : test::LevelCanvas::Keys{{"Vibrate", c.stored}});
        EXPECT_EQ(Setting::IsVibrating(), c.on);
        const auto* icon = level.host->Engine()
                               .Find(kSettings)
                               ->transform()
                               .Find("Panel/Vibration/Icon")
                               ->gameObject()
                               .GetComponent<eng::Image>();
        EXPECT_EQ(icon->sprite, c.on ? "vibrate" : "vibrate_off");
        EXPECT_EQ(PulsesInARun(level) > 0, c.on);
    }
}

TEST(Setting, TheGearOpensAndClosesThePanelAndASwitchOutlivesTheApp) {
    test::LevelCanvas level;
    const std::string panel = std::string(kSettings) + "/Panel";
    EXPECT_EQ(level.Find(panel), nullptr);
    level.Click(std::string(kSettings) + "/Gear");
    level.Seconds(0.5);
    ASSERT_NE(level.Find(panel), nullptr) << "Setting_Open shows it";
    level.Click(panel + "/Vibration");
    EXPECT_FALSE(Setting::IsVibrating());
    EXPECT_EQ(level.SavedInt("Vibrate", -1), 0) << "written at once";
    level.Click(panel + "/Sound");
    EXPECT_EQ(level.SavedInt("Sound", -1), 0);
    level.Click(std::string(kSettings) + "/Gear");
    level.Seconds(0.5);
    EXPECT_EQ(level.Find(panel), nullptr) << "Setting_Close hides it";
    const auto toggles = level.Events("settings");
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0]["open"], true);
    EXPECT_EQ(toggles[1]["open"], false);

    level.Restart();
    EXPECT_FALSE(Setting::IsVibrating());
    EXPECT_EQ(PulsesInARun(level), 0u);
    EXPECT_EQ(level.SavedInt("Music", -1), -1) << "the untouched switch is never written";
}

// Sound and music mute the audio manager's two sources, each on its own.
TEST(Setting, SoundAndMusicMuteTheirOwnSource) {
    struct Case {
        test::LevelCanvas::Keys keys;
        bool sfxMuted, musicMuted;
    };
    for (const Case& c : {Case{{}, false, false}, Case{{{"Sound", 0}}, true, false},
                          Case{{{"Music", 0}}, false, true}, Case{{{"Music", 7}}, false, true}}) {
        SCOPED_TRACE(c.keys.empty() ? "fresh" : c.keys[0].first);
        auto level = test::LevelCanvas::FromBoot("{}", c.keys);
        HyperAudioManager* audio = HyperAudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->sfxSource->mute, c.sfxMuted);
        EXPECT_EQ(audio->musicSource->mute, c.musicMuted);
        level->Click(std::string(kSettings) + "/Gear");
        level->Seconds(0.5);
        level->Click(std::string(kSettings) + "/Panel/Sound");
        EXPECT_EQ(audio->sfxSource->mute, !c.sfxMuted);
        EXPECT_EQ(audio->musicSource->mute, c.musicMuted);
    }
}

}  // namespace
}  // namespace longbar
