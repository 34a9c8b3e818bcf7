// The settings panel of the shipped start menu: the saved switches as the
// level scenes read them, the gear and its clips, and the switches surviving
// an app restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/ui/Setting.h"
#include "services/audio/HyperAudioManager.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

constexpr const char* kSettings = "Canvas/StartMenu/Settings";

// Counts only the pulses traced between the click and the end of the wait, so earlier ones do not
// matter. The click starts the run, so call this after checking anything on the start menu.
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
    // The value 2 separates a comparison with 1 from a plain nonzero test, which would wrongly
    // read it as on.
    for (const Case c : {Case{-1, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
        SCOPED_TRACE(c.stored);
        // A negative value becomes an empty key list, so -1 never reaches the store and the key is
        // really absent.
        test::LevelCanvas level("scenes/Level_1_City.json",
                                c.stored < 0 ? test::LevelCanvas::Keys{}
                                             : test::LevelCanvas::Keys{{"Vibrate", c.stored}});
        EXPECT_EQ(Setting::IsVibrating(), c.on);
        // The icon is reached through the transform because the panel starts closed, and a lookup
        // by full path gives null for a closed panel.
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
    // Null here means closed, not missing: the same lookup finds the panel once the gear has
    // opened it.
    EXPECT_EQ(level.Find(panel), nullptr);
    level.Click(std::string(kSettings) + "/Gear");
    level.Seconds(0.5);
    ASSERT_NE(level.Find(panel), nullptr) << "Setting_Open shows it";
    level.Click(panel + "/Vibration");
    EXPECT_FALSE(Setting::IsVibrating());
    // The value is read back through a second store opened on the file, and the default of -1
    // tells a saved 0 from a key that was never written.
    EXPECT_EQ(level.SavedInt("Vibrate", -1), 0) << "written at once";
    level.Click(panel + "/Sound");
    EXPECT_EQ(level.SavedInt("Sound", -1), 0);
    level.Click(std::string(kSettings) + "/Gear");
    level.Seconds(0.5);
    EXPECT_EQ(level.Find(panel), nullptr) << "Setting_Close hides it";
    // Read the trace before the restart, which destroys the host along with the engine that
    // recorded these events.
    const auto toggles = level.Events("settings");
    ASSERT_EQ(toggles.size(), 2u);
    EXPECT_EQ(toggles[0]["open"], true);
    EXPECT_EQ(toggles[1]["open"], false);

    // No keys are passed to the new host, so the switch can only be off because the file says so.
    level.Restart();
    EXPECT_FALSE(Setting::IsVibrating());
    EXPECT_EQ(PulsesInARun(level), 0u);
    EXPECT_EQ(level.SavedInt("Music", -1), -1) << "the untouched switch is never written";
}

// Taps by position reach the gear and the switches above the full-screen
// start area, and only a tap elsewhere starts the run.
TEST(Setting, TapsOnTheGearAndSwitchesDoNotStartTheRun) {
    test::LevelCanvas level;
    eng::InputScript script;
    std::string error;
    // Three taps of 0.05 s each: the gear, the vibration switch, then a spot clear of both. The
    // half second between the first two gives the panel time to open.
    ASSERT_TRUE(eng::InputScript::ParseText(R"({"screen": [1080, 1920], "events": [
        {"t": 0.1, "type": "pointer_down", "x": 105, "y": 1795},
        {"t": 0.15, "type": "pointer_up", "x": 105, "y": 1795},
        {"t": 0.6, "type": "pointer_down", "x": 105, "y": 1580},
        {"t": 0.65, "type": "pointer_up", "x": 105, "y": 1580},
        {"t": 1.0, "type": "pointer_down", "x": 540, "y": 900},
        {"t": 1.05, "type": "pointer_up", "x": 540, "y": 900}]})",
                                            script, error))
        << error;
    eng::ScriptedInputSource input(std::move(script));
    level.host->SetInputSource(&input);
    // Stops between the second tap's release at 0.65 and the third tap at 1.0, so a run started by
    // either of the first two would show here. The next 0.3 s covers the third.
    level.Seconds(0.9);
    EXPECT_FALSE(Setting::IsVibrating()) << "the second tap hit the vibration switch";
    EXPECT_TRUE(level.Events("runner_start").empty());
    level.Seconds(0.3);
    EXPECT_EQ(level.Events("runner_start").size(), 1u);
    std::vector<std::string> clicked;
    for (const auto& e : level.Events("ui_click")) clicked.push_back(e["path"]);
    // Comparing the whole list also proves that no tap clicked a second control beneath the one it
    // hit.
    EXPECT_EQ(clicked, (std::vector<std::string>{"Canvas/StartMenu/Settings/Gear",
                                                 "Canvas/StartMenu/Settings/Panel/Vibration",
                                                 "Canvas/StartMenu/TouchArea"}));
    // The host holds a plain pointer to a local declared after the level, which is therefore
    // destroyed first. Detaching it keeps that pointer from dangling.
    level.host->SetInputSource(nullptr);
}

// Sound and music mute the audio manager's two sources, each on its own.
TEST(Setting, SoundAndMusicMuteTheirOwnSource) {
    struct Case {
        test::LevelCanvas::Keys keys;
        bool sfxMuted, musicMuted;
    };
    // Music stored as 7 is muted, so here too a value other than 1 counts as off.
    for (const Case& c : {Case{{}, false, false}, Case{{{"Sound", 0}}, true, false},
                          Case{{{"Music", 0}}, false, true}, Case{{{"Music", 7}}, false, true}}) {
        SCOPED_TRACE(c.keys.empty() ? "fresh" : c.keys[0].first);
        auto level = test::LevelCanvas::FromBoot("{}", c.keys);
        HyperAudioManager* audio = HyperAudioManager::Instance();
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->sfxSource->mute, c.sfxMuted);
        EXPECT_EQ(audio->musicSource->mute, c.musicMuted);
        // The sound switch sits inside the closed panel, so the gear must open it before the click
        // can land.
        level->Click(std::string(kSettings) + "/Gear");
        level->Seconds(0.5);
        level->Click(std::string(kSettings) + "/Panel/Sound");
        // The click flips whatever was loaded: with Sound stored as 0 it unmutes the effects, and
        // in the other three cases it mutes them. The music source must keep its state each time.
        EXPECT_EQ(audio->sfxSource->mute, !c.sfxMuted);
        EXPECT_EQ(audio->musicSource->mute, c.musicMuted);
    }
}

}  // namespace
}  // namespace longbar
