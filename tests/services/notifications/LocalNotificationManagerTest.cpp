// The reminder series: where its anchor lands on the local calendar, what
// each notification carries, and how pause, resume and quit replace it.
// The suite runs in Europe/Berlin (see CMakeLists.txt), so daylight-saving
// changes are real ones.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/LocalClock.h"
#include "platform/LocalNotificationClient.h"
#include "platform/Platform.h"
#include "services/notifications/LocalNotificationManager.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// A string that does not parse fails the test here but does not stop it; the time returned is then
// not a meaningful one.
WallTime At(const char* local) {
    WallTime t;
    EXPECT_TRUE(ParseLocal(local, t)) << local;
    return t;
}

// One engine with a manager on a fixed local clock and an in-memory client.
struct Reminders {
    // The order of the members counts: the clock is constructed from the engine, so the engine
    // must come before it, and destruction runs the other way round.
    eng::Engine engine{eng::test::QuietConfig()};
    LocalNotificationClient client;
    GameTimeClock clock;
    LocalNotificationManager* manager = nullptr;

    explicit Reminders(const char* now, std::vector<LocalNotificationData> entries = Example())
        : clock(engine, At(now)) {
        // Client and clock have to be in place before the frame at the end, in which the manager
        // starts and registers its channel. The manager's fields are filled before that frame too,
        // because the channel is named after channelName.
        Platform::SetNotificationClient(&client);
        Platform::SetClock(&clock);
        manager = engine.CreateGameObject("Reminders")->AddComponent<LocalNotificationManager>();
        manager->channelName = "Longbar";
        manager->localNotifications = std::move(entries);
        // The anchor hour is 20. It stays on the current day while it lies more than two clock
        // hours ahead: at 14:37 the distance is 20 - 14 = 6, so today; at 18:10 it is 20 - 18 = 2,
        // so tomorrow. The minute is drawn from 0 to 30, both included.
        manager->startClock = 20;
        manager->minuteRange = 30;
        manager->startDiff_tillClock = 2;
        engine.Frame(1.0 / 60);  // Start: the channel
    }
    ~Reminders() {
        // Platform holds plain pointers to two members of this object, so they are cleared before
        // those members go.
        Platform::SetClock(nullptr);
        Platform::SetNotificationClient(nullptr);
    }

    static std::vector<LocalNotificationData> Example() {
        // The number is the entry's delay in hours after the anchor, so the first entry fires at
        // the anchor itself.
        return {{"Come back", "The next level waits", 0},
                {"Gems", "Still there", 3},
                {"Tomorrow", "Same time", 24}};
    }
    // The text carries the offset from UTC, so an expected time also says on which side of a clock
    // change it falls.
    std::vector<std::string> FireTimes() const {
        std::vector<std::string> out;
        for (const auto& p : client.PendingNotifications()) {
            out.push_back(FormatLocal(p.notification.fireTime));
        }
        return out;
    }
    // Being a set, it comes out smaller than the series if two notifications share an id.
    std::set<int> Ids() const {
        std::set<int> out;
        for (const auto& p : client.PendingNotifications()) out.insert(p.id);
        return out;
    }
};

// With no minutes to draw, the anchor is exact: startClock:00 of the chosen
// day with the seconds of now, each entry that many wall-clock hours later.
TEST(LocalNotificationManager, AnchorLandsOnTheAuthoredHourOfTheChosenDay) {
    struct Case {
        const char* what;
        const char* now;
        std::vector<std::string> fires;  // entries at 0, 3 and 24 hours
    };
    // Delays count on the wall clock, not in elapsed time. In the last case the entry at 24 hours
    // goes from 20:00:30+02:00 to 20:00:30+01:00 the next day, which is 25 real hours; over the
    // spring change the same step takes 23.
    const std::vector<Case> cases = {
        {"six hours ahead: today",
         "2026-12-23T14:37:12",
         {"2026-12-23T20:00:12+01:00", "2026-12-23T23:00:12+01:00", "2026-12-24T20:00:12+01:00"}},
        {"three hours ahead: still today",
         "2026-12-23T17:59:59",
         {"2026-12-23T20:00:59+01:00", "2026-12-23T23:00:59+01:00", "2026-12-24T20:00:59+01:00"}},
        {"exactly startDiff_tillClock ahead: tomorrow",
         "2026-12-23T18:10:00",
         {"2026-12-24T20:00:00+01:00", "2026-12-24T23:00:00+01:00", "2026-12-25T20:00:00+01:00"}},
        {"one hour ahead: tomorrow",
         "2026-12-23T19:05:00",
         {"2026-12-24T20:00:00+01:00", "2026-12-24T23:00:00+01:00", "2026-12-25T20:00:00+01:00"}},
        {"the anchor hour itself: tomorrow",
         "2026-12-23T20:45:00",
         {"2026-12-24T20:00:00+01:00", "2026-12-24T23:00:00+01:00", "2026-12-25T20:00:00+01:00"}},
        {"past: tomorrow",
         "2026-12-23T22:00:00",
         {"2026-12-24T20:00:00+01:00", "2026-12-24T23:00:00+01:00", "2026-12-25T20:00:00+01:00"}},
        {"after midnight: today",
         "2026-12-24T00:30:07",
         {"2026-12-24T20:00:07+01:00", "2026-12-24T23:00:07+01:00", "2026-12-25T20:00:07+01:00"}},
        {"month end",
         "2026-01-31T21:00:00",
         {"2026-02-01T20:00:00+01:00", "2026-02-01T23:00:00+01:00", "2026-02-02T20:00:00+01:00"}},
        {"the last day of February",
         "2026-02-28T23:00:00",
         {"2026-03-01T20:00:00+01:00", "2026-03-01T23:00:00+01:00", "2026-03-02T20:00:00+01:00"}},
        {"a leap day",
         "2028-02-28T22:00:00",
         {"2028-02-29T20:00:00+01:00", "2028-02-29T23:00:00+01:00", "2028-03-01T20:00:00+01:00"}},
        {"year end",
         "2026-12-31T23:30:45",
         {"2027-01-01T20:00:45+01:00", "2027-01-01T23:00:45+01:00", "2027-01-02T20:00:45+01:00"}},
        {"the entries pass a year end",
         "2026-12-31T10:00:00",
         {"2026-12-31T20:00:00+01:00", "2026-12-31T23:00:00+01:00", "2027-01-01T20:00:00+01:00"}},
        // Clocks go forward in the night to Sunday 29 March: that day has 23
        // hours, and now + 23 h would land on 21:00.
        {"over the spring change",
         "2026-03-28T21:00:00",
         {"2026-03-29T20:00:00+02:00", "2026-03-29T23:00:00+02:00", "2026-03-30T20:00:00+02:00"}},
        {"a day's delay over the spring change",
         "2026-03-28T10:00:00",
         {"2026-03-28T20:00:00+01:00", "2026-03-28T23:00:00+01:00", "2026-03-29T20:00:00+02:00"}},
        // Back in the night to Sunday 25 October: a day of 25 hours.
        {"over the autumn change",
         "2026-10-24T21:00:00",
         {"2026-10-25T20:00:00+01:00", "2026-10-25T23:00:00+01:00", "2026-10-26T20:00:00+01:00"}},
        {"a day's delay over the autumn change",
         "2026-10-24T08:15:30",
         {"2026-10-24T20:00:30+02:00", "2026-10-24T23:00:30+02:00", "2026-10-25T20:00:30+01:00"}},
    };
    for (const Case& c : cases) {
        Reminders r(c.now);
        // A range of 0 leaves minute 0 as the one possible draw. It is set after construction but
        // before the pause, which is when the series is computed.
        r.manager->minuteRange = 0;
        // Pausing schedules the series at once, so the times can be read without running a frame.
        r.engine.SetPaused(true);
        EXPECT_EQ(r.FireTimes(), c.fires) << c.what;
    }
}

TEST(LocalNotificationManager, ExampleSeriesAt1437SharesOneDrawnMinute) {
    Reminders r("2026-12-23T14:37:12");
    std::set<int> minutes;
    // With 31 possible minutes, 300 series give each about ten chances to be drawn, enough to
    // expect the whole range in the set.
    for (int series = 0; series < 300; ++series) {
        r.engine.SetPaused(true);
        const auto& pending = r.client.PendingNotifications();
        ASSERT_EQ(pending.size(), 3u);
        // The first entry has no delay, so its fire time is the anchor, drawn minute included. The
        // other entries must repeat that minute, since it is drawn once for a series and not for
        // each entry.
        const LocalDateTime anchor = ToLocal(pending[0].notification.fireTime);
        EXPECT_EQ(anchor.day, 23);
        EXPECT_EQ(anchor.hour, 20);
        EXPECT_EQ(anchor.second, 12);
        EXPECT_GE(anchor.minute, 0);
        EXPECT_LE(anchor.minute, 30);
        minutes.insert(anchor.minute);
        for (size_t i = 0; i < pending.size(); ++i) {
            const LocalDateTime fire = ToLocal(pending[i].notification.fireTime);
            EXPECT_EQ(fire.minute, anchor.minute) << "entry " << i;
            EXPECT_EQ(fire.second, 12);
        }
        // 20 + 3 = 23 is still the same evening, while 24 hours carry the third entry to the 24th.
        EXPECT_EQ(ToLocal(pending[1].notification.fireTime).hour, 23);
        EXPECT_EQ(ToLocal(pending[2].notification.fireTime).day, 24);
        // Resuming cancels the series, so the next pass again finds exactly three, and the next
        // pause is a real change of state.
        r.engine.SetPaused(false);
    }
    // Both ends of 0..30 are drawn.
    EXPECT_EQ(minutes.size(), 31u);
}

TEST(LocalNotificationManager, EachNotificationCarriesItsTextsIconsAndChannel) {
    Reminders r("2026-12-23T14:37:12");
    // The channel exists before the first pause, from the frame the constructor ran. Its id and
    // its visible name are both built from channelName, "Longbar".
    ASSERT_EQ(r.client.Channels().size(), 1u);
    EXPECT_EQ(r.client.Channels()[0],
              (NotificationChannel{"Longbar_channel", "Longbar Channel", "Local notifications",
                                   NotificationImportance::Default}));
    r.engine.SetPaused(true);
    const auto& pending = r.client.PendingNotifications();
    ASSERT_EQ(pending.size(), 3u);
    // The pending list keeps the order of the entries, so an index means the same entry in both.
    for (size_t i = 0; i < pending.size(); ++i) {
        EXPECT_EQ(pending[i].channelId, "Longbar_channel");
        EXPECT_EQ(pending[i].notification.title, Reminders::Example()[i].title);
        EXPECT_EQ(pending[i].notification.text, Reminders::Example()[i].content);
        EXPECT_EQ(pending[i].notification.smallIcon, "icon_0");
        EXPECT_EQ(pending[i].notification.largeIcon, "icon_1");
    }
}

TEST(LocalNotificationManager, StartReplacesTheChannelAndClearsWhatALastRunLeft) {
    // Declared before the engine, the client outlives it. It stands in for what the device still
    // holds from the run before.
    LocalNotificationClient client;
    // A channel of an older name and a reminder of the last run.
    client.RegisterChannel({"Longbar_channel", "Old Channel", "old", NotificationImportance::High});
    // A leftover reminder. It has to be gone after the first frame, although no pause or resume
    // has happened in this run.
    client.SendNotification({"old", "old", "icon_0", "icon_1", At("2026-12-20T20:00:00")},
                            "Longbar_channel");
    eng::Engine engine{eng::test::QuietConfig()};
    Platform::SetNotificationClient(&client);
    auto* manager = engine.CreateGameObject("Reminders")->AddComponent<LocalNotificationManager>();
    manager->channelName = "Longbar";
    engine.Frame(1.0 / 60);
    // Cleared ahead of the checks, because a failed ASSERT returns from the test and would leave
    // Platform pointing at a dead local.
    Platform::SetNotificationClient(nullptr);
    // The registered id is the same as the old one, so the channel is replaced rather than joined
    // by a second; the new name and importance show which of the two remained.
    ASSERT_EQ(client.Channels().size(), 1u);
    EXPECT_EQ(client.Channels()[0].name, "Longbar Channel");
    EXPECT_EQ(client.Channels()[0].importance, NotificationImportance::Default);
    EXPECT_TRUE(client.PendingNotifications().empty());
}

// At most one series is ever pending, and each is drawn afresh.
TEST(LocalNotificationManager, PauseResumeAndQuitKeepAtMostOneSeries) {
    Reminders r("2026-12-23T14:37:12");
    r.engine.SetPaused(true);
    const std::set<int> first = r.Ids();
    ASSERT_EQ(first.size(), 3u);

    r.engine.SetPaused(false);
    EXPECT_TRUE(r.client.PendingNotifications().empty()) << "resume only cancels";

    std::set<int> minutes;
    // If the draws are even, eight of them agreeing on one of 31 minutes has a chance of about 1
    // in 27 billion, so more than one distinct minute can be expected.
    for (int i = 0; i < 8; ++i) {
        r.engine.SetPaused(true);
        ASSERT_EQ(r.client.PendingNotifications().size(), 3u);
        minutes.insert(ToLocal(r.client.PendingNotifications()[0].notification.fireTime).minute);
        r.engine.SetPaused(false);
    }
    EXPECT_GT(minutes.size(), 1u) << "every series draws its own minute";

    r.engine.SetPaused(true);
    // The ids are copied now because quitting replaces the list they come from.
    const std::set<int> paused = r.Ids();
    r.engine.Quit();
    ASSERT_EQ(r.client.PendingNotifications().size(), 3u) << "quit right after pause";
    // A count of three could also mean that quit did nothing. Fresh ids prove that the paused
    // series was cancelled and a new one scheduled in its place.
    for (int id : r.Ids()) EXPECT_FALSE(paused.count(id)) << "quit replaces the series";
}

TEST(LocalNotificationManager, EmptyListSchedulesNothing) {
    // Neither pausing nor quitting may fail on an empty list, and nothing is left pending.
    Reminders r("2026-12-23T14:37:12", {});
    r.engine.SetPaused(true);
    r.engine.Quit();
    EXPECT_TRUE(r.client.PendingNotifications().empty());
}

TEST(LocalNotificationManager, NativeTextsAreSentWithTheirCharactersReversed) {
    Reminders r("2026-12-23T14:37:12", {{"abc", "Grüße, Jürgen", 0}});
    // Set before the pause, since the texts are reversed when the series is built. The ü and ß
    // take two bytes each in UTF-8, and these must keep their order while the characters around
    // them change places.
    r.manager->isNative = true;
    r.engine.SetPaused(true);
    ASSERT_EQ(r.client.PendingNotifications().size(), 1u);
    EXPECT_EQ(r.client.PendingNotifications()[0].notification.title, "cba");
    EXPECT_EQ(r.client.PendingNotifications()[0].notification.text, "negrüJ ,eßürG");
}

TEST(LocalNotificationManager, ReversesCharactersNotBytes) {
    // Some literals are split because a hex escape takes in as many hex digits as follow it:
    // without the break, the a and b after \xFF would become part of the escape. Malformed input
    // loses no bytes: a stray byte, or a lead byte with nothing after it, moves as a character of
    // its own.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"a", "a"},
        {"abc", "cba"},
        {"two words", "sdrow owt"},
        {"Grüße", "eßürG"},    // two-byte characters
        {"日本語", "語本日"},  // three-byte
        {"a\xF0\x9F\x98\x80z",
         "z\xF0\x9F\x98\x80"
         "a"},  // a four-byte emoji
        {"\xFF"
         "ab",
         "ba\xFF"},          // a stray byte is one character
        {"x\xC3", "\xC3x"},  // a character cut short at the end
    };
    // One string for every case, as the manager reuses its own: what a
    // longer text left in it must not show through.
    std::string out = "left over from before";
    // The first case is the empty text, which must clear what `out` held at the start.
    for (const auto& [text, reversed] : cases) {
        LocalNotificationManager::ReverseCharacters(text, out);
        EXPECT_EQ(out, reversed) << text;
    }
}

TEST(LocalNotificationManager, InstanceIsTheFirstLiveManager) {
    eng::Engine engine{eng::test::QuietConfig()};
    LocalNotificationClient client;
    Platform::SetNotificationClient(&client);
    eng::GameObject* first = engine.CreateGameObject("A");
    auto* a = first->AddComponent<LocalNotificationManager>();
    engine.CreateGameObject("B")->AddComponent<LocalNotificationManager>();
    // Adding a second manager while the first lives does not change the instance.
    EXPECT_EQ(LocalNotificationManager::instance.Get(), a);
    engine.Destroy(first);
    // The frame completes the destruction, so the instance is vacant when the next manager is
    // added.
    engine.Frame(1.0 / 60);
    auto* c = engine.CreateGameObject("C")->AddComponent<LocalNotificationManager>();
    // The place goes to the manager created after it fell vacant. The one on B, made earlier, does
    // not move up.
    EXPECT_EQ(LocalNotificationManager::instance.Get(), c);
    // The client is a local and Platform keeps a plain pointer to it, so it is cleared before the
    // test returns.
    Platform::SetNotificationClient(nullptr);
}

}  // namespace
}  // namespace longbar
