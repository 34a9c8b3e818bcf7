// The system toast strip of the shipped level canvas: message kinds and
// their texts, replacement, the hide timer and the connection check.

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "game/ui/Toast.h"
#include "platform/Platform.h"
#include "platform/ScriptedReachability.h"
#include "tests/game/ui/LevelCanvasFixture.h"

namespace longbar {
namespace {

// Sends messages through the one Toast instance of a loaded level and reads back the strip's
// visibility, its text and the animator's state. Every case builds a fresh ToastLevel, so list
// edits, timers and check counts don't carry over. Time moves when a test steps frames or seconds.
constexpr const char* kStrip = "Canvas/SystemToast/Strip";

// The constructor body runs after both members exist and the destructor body before they go, so
// the platform never keeps a pointer to a dead network object.
struct ToastLevel {
    ToastLevel() { Platform::SetReachability(&network); }
    ~ToastLevel() { Platform::SetReachability(nullptr); }
    bool Shown() { return level.Find(kStrip) != nullptr; }
    const std::string& Text() { return Toast::instance->contentText->text; }

    test::LevelCanvas level;
    ScriptedReachability network;
};

TEST(Toast, EachKindShowsItsTextOrTheEmptyOneAndLoadingShowsNone) {
    struct Case {
        ToastEnum kind;
        std::string replace;
        std::string text;
        bool isMsg;
    };
    ToastLevel t;
    Toast& toast = *Toast::instance;
    // The list already holds an entry for this kind, and the earlier one wins.
    toast.toasList.push_back({ToastEnum::rewardRecieved, "duplicate, never shown"});
    toast.toasList.push_back({ToastEnum::failed, "_1_ of _1_"});
    for (const Case& c :
         {Case{ToastEnum::rateSelectStars, "", "Please choose the stars first", true},
          Case{ToastEnum::rewardRecieved, ": 20 gems", "Reward received: 20 gems", true},
          Case{ToastEnum::loading, "", "", false},
          Case{static_cast<ToastEnum>(42), "", "...", true}}) {
        SCOPED_TRACE(std::string(ToastEnumName(c.kind)));
        toast.SetData(c.kind, c.replace);
        t.level.Frames(1);
        EXPECT_TRUE(t.Shown());
        EXPECT_EQ(t.Text(), c.text);
        EXPECT_EQ(toast.currentToast, c.kind);
        EXPECT_EQ(toast.toastAnimator->GetBool("isMsg"), c.isMsg);
    }
    // Every placeholder is replaced, also by a text that holds one.
    toast.toasList.erase(toast.toasList.begin(), toast.toasList.end() - 1);
    // The erase kept just the last entry, the one with two placeholders. The inserted text is
    // itself a placeholder, so a replacement that searched its own output again would never
    // finish.
    toast.SetData(ToastEnum::failed, "_1_");
    EXPECT_EQ(t.Text(), "_1_ of _1_");
    const auto logs = t.level.Events("log");
    EXPECT_EQ(logs[logs.size() - 1]["text"], ">>> toastInfo: failed  True");
}

// A newer message replaces the shown one and restarts the timer: the strip
// hides 5 s after the last message, whatever its kind.
TEST(Toast, TheStripHidesFiveSecondsAfterTheLastMessage) {
    for (const ToastEnum second : {ToastEnum::done, ToastEnum::loading}) {
        SCOPED_TRACE(std::string(ToastEnumName(second)));
        ToastLevel t;
        Toast& toast = *Toast::instance;
        toast.SetData(ToastEnum::failed, "");
        t.level.Seconds(3);
        toast.SetData(second, "");
        t.level.Frames(1);
        EXPECT_EQ(t.Text(), second == ToastEnum::loading ? "" : "Done!");
        // The second message came at 3 s, so the strip is due to hide at about 8 s. It is checked
        // near 7.8 and 8.2 s; a timer still running from the first message would have hidden it at
        // 5 s.
        t.level.Seconds(4.8);
        EXPECT_TRUE(t.Shown()) << "4.8 s after the second";
        t.level.Seconds(0.4);
        EXPECT_FALSE(t.Shown()) << "5.2 s after the second";
        EXPECT_EQ(t.level.Events("toast_strip").back()["visible"], false);
    }
}

TEST(Toast, TheConnectionCheckAsksTheDeviceAndSaysSoOnlyWhenAsked) {
    struct Case {
        bool online;
        bool showToast;
        bool shown;
    };
    for (const Case c : {Case{false, false, false}, Case{false, true, true},
                         Case{true, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.online << c.showToast);
        ToastLevel t;
        t.network.SetReachable(c.online);
        // The return value reports the connection whether or not a toast was asked for.
        EXPECT_EQ(Toast::instance->CheckConnection(c.showToast), c.online);
        t.level.Frames(1);
        EXPECT_EQ(t.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(t.Text(), "No internet connection");
        }
        // The network was registered after the level was built, so this counts the call above and
        // would also catch a stray check in the frame after it.
        EXPECT_EQ(t.network.Checks(), 1);
    }
}

TEST(Toast, LoadingActivationShowsAndHidesTheStrip) {
    ToastLevel t;
    Toast::instance->LoadingActivation(true);
    t.level.Frames(2);
    EXPECT_TRUE(t.Shown());
    EXPECT_TRUE(Toast::instance->toastAnimator->IsInState("Toast_loading"));
    // Hiding takes effect within a frame and does not wait for the five-second timer.
    Toast::instance->LoadingActivation(false);
    t.level.Frames(1);
    EXPECT_FALSE(t.Shown());
}

}  // namespace
}  // namespace longbar
