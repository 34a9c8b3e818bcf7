// The store page opener: only https addresses reach the URL handler, and
// everything else is refused with a logged error; the shipped setting is one
// it opens.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneContext.h"
#include "platform/StoreOpener.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestEngine.h"

namespace longbar {
namespace {

// Every case must agree in four places: the return value, the recorded addresses, the error count
// and the trace. A refused address still leaves one store_open event, with opened set to false.
TEST(StoreOpener, OpensOnlyHttpsAddresses) {
    struct Case {
        std::string url;
        bool opened;
    };
    const Case cases[] = {
        {"https://store.example.com/app?id=com.longbar.game", true},
        {"https://a.b", true},
        {"http://store.example.com/app", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"https://-x.example.com", false},
        {"https://store.example.com/a b", false},
        {"https://store.example.com/\n--x", false},
        {"HTTPS://store.example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new engine for each case starts the error count and the captured trace from zero.
        eng::Engine engine(eng::test::QuietConfig());
        engine.GetTrace().Capture(true);
        RecordingStoreOpener opener;
        EXPECT_EQ(opener.Open(c.url), c.opened);
        EXPECT_EQ(opener.Opened().size(), c.opened ? 1u : 0u);
        EXPECT_EQ(eng::Log::Count(engine, eng::LogLevel::Error), c.opened ? 0 : 1);
        const auto events = engine.GetTrace().Events("store_open");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["opened"], c.opened);
    }
}

TEST(StoreOpener, TheAddressComesFromTheSettings) {
    StoreConfig shipped;
    std::string error;
    ASSERT_TRUE(StoreConfig::Load(eng::SceneContext::DefaultAssetsRoot(), shipped, error)) << error;
    EXPECT_TRUE(StoreOpener::IsStoreAddress(shipped.url)) << shipped.url;

    eng::test::TempFolder folder;
    // An output stream does not create folders, so config must exist before the first write.
    std::filesystem::create_directories(folder / "config");
    // An empty file, a document that is not an object, a url of the wrong kind, and a good address
    // under another key must all fail to load.
    for (const char* text : {"", "[]", R"({"url": 5})", R"({"address": "https://a.b"})"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on file before
        // Load reads it.
        std::ofstream(folder / "config/store.json") << text;
        StoreConfig config;
        EXPECT_FALSE(StoreConfig::Load(folder.Path().string(), config, error));
        EXPECT_NE(error.find("store.json"), std::string::npos) << error;
    }
    StoreConfig missing;
    EXPECT_FALSE(StoreConfig::Load((folder / "nowhere").string(), missing, error));
}

}  // namespace
}  // namespace longbar
