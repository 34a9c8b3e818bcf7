// A desktop run played in a real window with real X input and recorded with
// --record replays headless, through longbar-sim --input, to the same trace.
// Needs xvfb-run and xdotool (scripts/test installs both); skipped without.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempFolder.h"

namespace longbar {
namespace {

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The desktop's own two log lines name its files on this machine (the data
// folder it opened, where it wrote the recording); the simulator writes
// neither. Everything else is the game's and must match.
bool AboutTheDesktopsFiles(const std::string& line) {
    const nlohmann::json e = nlohmann::json::parse(line);
    if (e.value("ev", "") != "log") return false;
    const std::string text = e.value("text", "");
    return text.starts_with("data folder: ") || text.starts_with("input recorded to ");
}

TEST(DesktopReplay, RecordedWindowRunReplaysHeadlessToTheSameTrace) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) {
        GTEST_SKIP() << "needs xvfb-run and xdotool (Debian packages xvfb and xdotool)";
    }
    const eng::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    const std::string driver =
        std::string(LB_SOURCE_DIR) + "/tests/app/desktop/drive-desktop-run.sh";
    ASSERT_EQ(Shell("xvfb-run -a -s '-screen 0 640x800x24' '" + driver + "' '" + LB_DESKTOP_BINARY +
                    "' '" + dir + "'"),
              0)
        << "the desktop run failed; see " << dir << "/desktop.log";
    ASSERT_EQ(Shell(std::string("'") + LB_SIM_BINARY + "' --input '" + dir +
                    "/run.json' --data-dir '" + dir + "/sim-data' --trace '" + dir +
                    "/sim.jsonl' --quiet >'" + dir + "/sim.log' 2>&1"),
              0)
        << "the replay failed; see " << dir << "/sim.log";

    // The recording holds what the window really did: uneven frames, the
    // window's own pause and resume between frames, held keys, the cursor
    // leaving.
    std::ifstream in(folder / "run.json");
    const nlohmann::json script = nlohmann::json::parse(in);
    std::vector<double> steps = script.at("steps").get<std::vector<double>>();
    ASSERT_GT(steps.size(), 20u);
    EXPECT_NE(*std::min_element(steps.begin() + 1, steps.end()),
              *std::max_element(steps.begin() + 1, steps.end()));
    auto count = [&](const std::string& type, const char* field = nullptr) {
        int n = 0;
        for (const nlohmann::json& e : script.at("events")) {
            if (e.at("type") == type && (!field || e.contains(field))) ++n;
        }
        return n;
    };
    EXPECT_EQ(count("pause", "before_frame"), 1);
    EXPECT_EQ(count("resume", "before_frame"), 1);
    EXPECT_GE(count("key_down", "hold"), 3);  // Esc twice, Space
    EXPECT_GE(count("key_up"), 3);
    EXPECT_GE(count("pointer_leave"), 1);
    EXPECT_GE(count("pointer_down"), 2);

    std::vector<std::string> desktop = Lines(folder / "desktop.jsonl");
    std::erase_if(desktop, AboutTheDesktopsFiles);
    const std::vector<std::string> replay = Lines(folder / "sim.jsonl");
    // The run got going: the level started and the runner ran.
    const auto has = [&](const char* kind) {
        return std::any_of(desktop.begin(), desktop.end(), [&](const std::string& line) {
            return line.find(std::string("\"ev\":\"") + kind + "\"") != std::string::npos;
        });
    };
    EXPECT_TRUE(has("runner_start"));
    EXPECT_TRUE(has("notification_send"));  // the pause schedules the reminders
    for (size_t i = 0; i < std::min(desktop.size(), replay.size()); ++i) {
        ASSERT_EQ(replay[i], desktop[i]) << "trace line " << i + 1 << " (files in " << dir << ")";
    }
    EXPECT_EQ(replay.size(), desktop.size());
}

// A screenshot of an input script's moment is drawn at the script's screen,
// which its events and the game's layout are in; a --size that disagrees is
// refused rather than giving a picture of one corner of the frame.
TEST(DesktopReplay, AScriptedScreenshotIsDrawnAtTheScriptsScreen) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "needs xvfb-run (Debian package xvfb)";
    const eng::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    {
        std::ofstream script(folder / "shot.json");
        script << R"({"screen": [300, 480], "events": [{"t": 0.2, "type": "pointer_down", )"
                  R"("x": 150, "y": 200}, {"t": 0.3, "type": "pointer_up", "x": 150, "y": 200}]})";
    }
    const std::string run = "xvfb-run -a -s '-screen 0 640x800x24' '" + std::string(LB_SOURCE_DIR) +
                            "/tests/app/desktop/run-desktop.sh' '" + LB_DESKTOP_BINARY +
                            "' --data-dir '" + dir + "/data' --level 1 --input '" + dir +
                            "/shot.json' --frames 30";
    ASSERT_EQ(Shell(run + " --screenshot '" + dir + "/shot.png' >'" + dir + "/shot.log' 2>&1"), 0)
        << "see " << dir << "/shot.log";
    // A PNG's width and height are the big-endian words at bytes 16 and 20.
    std::ifstream png(folder / "shot.png", std::ios::binary);
    unsigned char header[24] = {};
    png.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(png) << "no picture written";
    auto word = [&](int at) {
        return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
    };
    EXPECT_EQ(word(16), 300);
    EXPECT_EQ(word(20), 480);
    EXPECT_EQ(Shell(run + " --size 540x960 --screenshot '" + dir + "/refused.png' >'" + dir +
                    "/refused.log' 2>&1"),
              2);
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.png"));
}

}  // namespace
}  // namespace longbar
