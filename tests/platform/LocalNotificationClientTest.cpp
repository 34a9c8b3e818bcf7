// The device-side notification store: what it keeps in notifications.json,
// that a later start reads it back, and that a broken file costs nothing but
// a logged line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "platform/LocalNotificationClient.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

const NotificationChannel kChannel{"game_channel", "Game Channel", "Local notifications",
                                   NotificationImportance::Default};

Notification Reminder(const char* title, int hoursFromEpoch) {
    return {title, "text", "icon_0", "icon_1", WallTime(std::chrono::hours(hoursFromEpoch))};
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(LocalNotificationClient, KeepsChannelsAndPendingAcrossStarts) {
    const eng::test::TempFolder folder;
    const auto file = folder / LocalNotificationClient::kFileName;
    std::vector<LocalNotificationClient::Pending> sent;
    {
        LocalNotificationClient client(file);
        client.RegisterChannel(kChannel);
        EXPECT_EQ(client.SendNotification(Reminder("one", 500000), kChannel.id), 1);
        EXPECT_EQ(client.SendNotification(Reminder("two", 500024), kChannel.id), 2);
        sent = client.PendingNotifications();
    }
    const nlohmann::json doc = ReadJson(file);
    ASSERT_EQ(doc["pending"].size(), 2u);
    EXPECT_EQ(doc["pending"][1]["title"], "two");
    EXPECT_EQ(doc["pending"][1]["fireUnix"], 500024 * 3600);
    EXPECT_EQ(doc["channels"][0]["importance"], 3);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));

    LocalNotificationClient later(file);
    EXPECT_EQ(later.Channels(), std::vector<NotificationChannel>{kChannel});
    EXPECT_EQ(later.PendingNotifications(), sent);
    // Identifiers go on from where the last run stopped, even once the
    // pending ones are gone.
    later.CancelAllNotifications();
    later.Flush();
    EXPECT_TRUE(ReadJson(file)["pending"].empty());
    EXPECT_EQ(later.SendNotification(Reminder("three", 500048), kChannel.id), 3);
    EXPECT_TRUE(later.DeleteChannel(kChannel.id));
    EXPECT_FALSE(later.DeleteChannel(kChannel.id));
    later.Flush();
    EXPECT_TRUE(ReadJson(file)["channels"].empty());
}

TEST(LocalNotificationClient, RefusesANotificationOnAChannelItDoesNotHave) {
    eng::Engine engine{eng::test::QuietConfig()};
    LocalNotificationClient client;
    EXPECT_EQ(client.SendNotification(Reminder("lost", 1), "none_channel"), 0);
    EXPECT_TRUE(client.PendingNotifications().empty());
    EXPECT_EQ(eng::Log::Count(engine, eng::LogLevel::Error), 1);
}

TEST(LocalNotificationClient, UnreadableFileIsLoggedAndReplacedAtTheNextWrite) {
    const std::vector<std::string> damaged = {
        "{\"channels\": [",                                  // cut short
        "[]",                                                // not an object
        R"({"channels": [{"id": 5}], "pending": []})",       // a field of the wrong kind
        R"({"channels": [], "pending": [{"title": "x"}]})",  // fields missing
    };
    for (const std::string& text : damaged) {
        const eng::test::TempFolder folder;
        const auto file = folder / LocalNotificationClient::kFileName;
        std::ofstream(file) << text;
        eng::Engine engine{eng::test::QuietConfig()};
        LocalNotificationClient client(file);
        EXPECT_EQ(eng::Log::Count(engine, eng::LogLevel::Error), 1) << text;
        EXPECT_TRUE(client.Channels().empty()) << text;
        EXPECT_TRUE(client.PendingNotifications().empty()) << text;
        client.RegisterChannel(kChannel);
        client.Flush();
        EXPECT_EQ(ReadJson(file)["channels"].size(), 1u) << text;
    }
}

// Each write costs two syncs, and the game repeats calls that change nothing
// (a cancel with nothing pending, the same channel again) at every start and
// quit: only a changed document reaches the disk. Each step here is one
// call and one flush.
TEST(LocalNotificationClient, RewritesTheFileOnlyWhenTheDocumentChanges) {
    const eng::test::TempFolder folder;
    const auto file = folder / LocalNotificationClient::kFileName;
    int writes = 0;
    {
        LocalNotificationClient client(file);
        client.SetOnWritten([&](const std::filesystem::path&) { ++writes; });
        struct Step {
            const char* what;
            std::function<void()> call;
            int writes;  // after the call
        };
        const std::vector<Step> steps = {
            {"a first cancel makes the file", [&] { client.CancelAllNotifications(); }, 1},
            {"a cancel with nothing pending", [&] { client.CancelAllNotifications(); }, 1},
            {"a new channel", [&] { client.RegisterChannel(kChannel); }, 2},
            {"the same channel again", [&] { client.RegisterChannel(kChannel); }, 2},
            {"no such channel to delete", [&] { client.DeleteChannel("other"); }, 2},
            {"a notification", [&] { client.SendNotification(Reminder("one", 9), kChannel.id); },
             3},
            {"a cancel of it", [&] { client.CancelAllNotifications(); }, 4},
            {"a cancel again", [&] { client.CancelAllNotifications(); }, 4},
        };
        for (const Step& step : steps) {
            step.call();
            client.Flush();
            EXPECT_EQ(writes, step.writes) << step.what;
        }
    }
    // A later start that repeats what the file already says writes nothing,
    // and the document is whole.
    LocalNotificationClient later(file);
    later.SetOnWritten([&](const std::filesystem::path&) { ++writes; });
    later.CancelAllNotifications();
    later.RegisterChannel(kChannel);
    later.Flush();
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(ReadJson(file)["nextId"], 2);
    // A damaged file is replaced by the next call even when the state it
    // leaves is the empty one.
    std::ofstream(file) << "{\"channels\": [";
    eng::Engine engine{eng::test::QuietConfig()};
    LocalNotificationClient damaged(file);
    damaged.CancelAllNotifications();
    damaged.Flush();
    EXPECT_TRUE(ReadJson(file).is_object());
}

// The calls of a run are one write, made by the flush; a client destroyed
// before any flush (the quit path, a host torn down) still leaves every call
// of the run in the file, whole.
TEST(LocalNotificationClient, GathersCallsIntoOneWriteAtTheFlushOrTheEnd) {
    for (const bool flushFirst : {true, false}) {
        SCOPED_TRACE(flushFirst ? "flushed" : "destroyed unflushed");
        const eng::test::TempFolder folder;
        const auto file = folder / LocalNotificationClient::kFileName;
        int writes = 0;
        {
            LocalNotificationClient client(file);
            client.SetOnWritten([&](const std::filesystem::path&) { ++writes; });
            client.DeleteChannel(kChannel.id);
            client.RegisterChannel(kChannel);
            client.CancelAllNotifications();
            client.SendNotification(Reminder("one", 500000), kChannel.id);
            client.SendNotification(Reminder("two", 500024), kChannel.id);
            EXPECT_EQ(writes, 0);
            EXPECT_FALSE(std::filesystem::exists(file));
            if (flushFirst) {
                client.Flush();
                EXPECT_EQ(writes, 1);
                client.Flush();  // nothing called since
            }
        }
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
        const LocalNotificationClient later(file);
        EXPECT_EQ(later.Channels(), std::vector<NotificationChannel>{kChannel});
        ASSERT_EQ(later.PendingNotifications().size(), 2u);
        EXPECT_EQ(later.PendingNotifications()[0].notification.title, "one");
        EXPECT_EQ(later.PendingNotifications()[1].notification.title, "two");
    }
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file is written by hand into a kept buffer; it must read exactly as the
// JSON library writes the same document, through empty lists, characters
// that need escaping, and a series sent into the storage of a cancelled one.
TEST(LocalNotificationClient, WritesTheDocumentAsTheJsonLibraryDoes) {
    const eng::test::TempFolder folder;
    const auto file = folder / LocalNotificationClient::kFileName;
    LocalNotificationClient client(file);
    const NotificationChannel odd{"odd \"quoted\" \\ channel", "Tab\there\nnew line",
                                  "bell \x07 and \x1f, caf\xC3\xA9 \xE6\x97\xA5",
                                  NotificationImportance::High};
    Notification longest = Reminder("a title longer than any sent below", 0);
    longest.text = std::string(64, 'x');
    struct Step {
        const char* what;
        std::function<void()> call;
    };
    const std::vector<Step> steps = {
        {"nothing at all", [&] { client.CancelAllNotifications(); }},
        {"a channel, nothing pending", [&] { client.RegisterChannel(kChannel); }},
        {"two channels and a series",
         [&] {
             client.RegisterChannel(odd);
             client.Reserve(3, longest, kChannel.id);
             client.SendNotification(Reminder("first \"one\"", 500000), kChannel.id);
             client.SendNotification(Reminder("back\\slash\r\n", 500003), odd.id);
             client.SendNotification(Reminder("third", 500024), kChannel.id);
         }},
        {"a shorter series in the cancelled one's storage",
         [&] {
             client.CancelAllNotifications();
             client.SendNotification(Reminder("x", 500048), kChannel.id);
         }},
        {"a longer series than the room made",
         [&] {
             client.CancelAllNotifications();
             for (int i = 0; i < 5; ++i) {
                 client.SendNotification(Reminder("a title longer than the room made for it", i),
                                         kChannel.id);
             }
         }},
    };
    for (const Step& step : steps) {
        step.call();
        client.Flush();
        const std::string text = ReadText(file);
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << step.what;
        EXPECT_EQ(text, doc.dump(2) + "\n") << step.what;
    }
    const LocalNotificationClient later(file);
    EXPECT_EQ(later.Channels(), client.Channels());
    EXPECT_EQ(later.PendingNotifications(), client.PendingNotifications());
}

// A text that is not valid UTF-8 must still leave a file the next start reads:
// each broken sequence is written as U+FFFD, as the library's replacing dump
// writes it, and good characters around it are kept.
TEST(LocalNotificationClient, BrokenUtf8IsWrittenAsReplacementCharacters) {
    const std::vector<std::string> texts = {
        "cut caf\xC3",                 // a sequence cut at the end
        "\xC3(x",                      // a lead byte followed by ASCII
        "\x80 lone \xBF",              // continuation bytes with no lead
        "\xC0\xAF overlong",           // an overlong slash
        "\xE0\x80\xAF overlong",       // overlong in three bytes
        "\xED\xA0\x80 surrogate",      // a UTF-16 surrogate
        "\xF4\x90\x80\x80 too high",   // past U+10FFFF
        "\xF5\xFF\xFE bad leads",      // bytes no sequence starts with
        "\xE6\x97 \xE6\x97\xA5 half",  // half a character, then a whole one
        "\xF0\x9F\x98\x80 fine",       // valid four-byte character
    };
    for (const std::string& text : texts) {
        const eng::test::TempFolder folder;
        const auto file = folder / LocalNotificationClient::kFileName;
        {
            LocalNotificationClient client(file);
            client.RegisterChannel(kChannel);
            client.SendNotification(Reminder(text.c_str(), 500000), kChannel.id);
            client.Flush();
        }
        const std::string written = ReadText(file);
        const nlohmann::json doc = nlohmann::json::parse(written, nullptr, false);
        ASSERT_TRUE(doc.is_object()) << text;
        const std::string library =
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ(nlohmann::json(doc["pending"][0]["title"]).dump(), library) << text;
        const LocalNotificationClient later(file);
        ASSERT_EQ(later.PendingNotifications().size(), 1u) << text;
    }
}

TEST(LocalNotificationClient, EveryCallIsATraceEvent) {
    eng::Engine engine{eng::test::QuietConfig()};
    engine.GetTrace().Capture(true);
    LocalNotificationClient client;
    client.DeleteChannel(kChannel.id);
    client.RegisterChannel(kChannel);
    client.SendNotification(Reminder("one", 500000), kChannel.id);
    client.CancelAllNotifications();
    std::vector<std::string> kinds;
    for (const auto& e : engine.GetTrace().Captured()) kinds.push_back(e["ev"]);
    EXPECT_EQ(kinds,
              (std::vector<std::string>{"notification_channel_delete", "notification_channel",
                                        "notification_send", "notification_cancel_all"}));
    const auto sends = engine.GetTrace().Events("notification_send");
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0]["title"], "one");
    EXPECT_EQ(sends[0]["channel"], kChannel.id);
    EXPECT_EQ(engine.GetTrace().Events("notification_cancel_all")[0]["count"], 1);
}

}  // namespace
}  // namespace longbar
