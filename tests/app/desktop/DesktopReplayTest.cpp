// A desktop run played in a real window with real X input and recorded with
// --record replays headless, through longbar-sim --input, to the same trace.
// Needs xvfb-run and xdotool (scripts/test installs both); skipped without.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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

// A window's picture as xwd writes it: a header of big-endian words, the
// window's name, the colour map, then rows of pixels in the server's order.
struct WindowPicture {
    int width = 0, height = 0;
    int bytesPerPixel = 0, bytesPerLine = 0;
    int firstColourByte = 0;  // a 32-bit pixel written high byte first leads with its padding
    std::string pixels;
    bool Lit(int x, int y) const {
        const size_t at =
            static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x) * bytesPerPixel;
        for (int i = firstColourByte; i < firstColourByte + 3; ++i) {
            // Not quite black: the game's darkest colours are well above this.
            if (static_cast<unsigned char>(pixels[at + i]) > 8) return true;
        }
        return false;
    }
};

WindowPicture ReadXwd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WindowPicture picture;
    if (data.size() < 100) return picture;
    auto word = [&](int index) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.data()) + index * 4;
        return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
               static_cast<uint32_t>(b[2]) << 8 | b[3];
    };
    const uint32_t headerSize = word(0), colours = word(19);
    picture.bytesPerPixel = static_cast<int>(word(11)) / 8;
    picture.bytesPerLine = static_cast<int>(word(12));
    picture.firstColourByte = picture.bytesPerPixel == 4 && word(7) == 1 ? 1 : 0;
    const size_t start = headerSize + static_cast<size_t>(colours) * 12;
    const int width = static_cast<int>(word(4)), height = static_cast<int>(word(5));
    if (picture.bytesPerPixel < 3 ||
        data.size() < start + static_cast<size_t>(height) * picture.bytesPerLine) {
        return picture;
    }
    picture.width = width;
    picture.height = height;
    picture.pixels = data.substr(start);
    return picture;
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
    png.close();
    // A resize in the script moves the screen, and the picture with it.
    {
        std::ofstream script(folder / "shot.json");
        script << R"({"screen": [300, 480], "events": [{"t": 0.1, "type": "resize", )"
                  R"("width": 400, "height": 500}]})";
    }
    ASSERT_EQ(
        Shell(run + " --screenshot '" + dir + "/resized.png' >'" + dir + "/resized.log' 2>&1"), 0)
        << "see " << dir << "/resized.log";
    png.open(folder / "resized.png", std::ios::binary);
    png.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(png) << "no picture written";
    EXPECT_EQ(word(16), 400);
    EXPECT_EQ(word(20), 500);
    EXPECT_EQ(Shell(run + " --size 540x960 --screenshot '" + dir + "/refused.png' >'" + dir +
                    "/refused.log' 2>&1"),
              2);
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.png"));
}

// In a window the script's screen is shown whole, scaled to fit, whatever
// the window's size: drawn straight into a smaller window it showed a corner.
TEST(DesktopReplay, AScriptInAWindowOfAnotherSizeIsShownScaledToFit) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool") || !OnPath("xwd")) {
        GTEST_SKIP() << "needs xvfb-run, xdotool and xwd (Debian packages xvfb, xdotool, x11-apps)";
    }
    const eng::test::TempFolder folder;
    const std::string dir = folder.Path().string();
    {
        std::ofstream script(folder / "replay.json");
        script << R"({"screen": [300, 480], "events": [{"t": 0.2, "type": "pointer_down", )"
                  R"("x": 150, "y": 200}, {"t": 0.3, "type": "pointer_up", "x": 150, "y": 200}]})";
    }
    // The window runs until the game says how it shows the script, then is
    // stopped as a player's Ctrl-C would.
    const std::string log = dir + "/window.log";
    {
        std::ofstream driver(folder / "drive.sh");
        driver << "'" << LB_SOURCE_DIR << "/tests/app/desktop/run-desktop.sh' '"
               << LB_DESKTOP_BINARY << "' --no-vsync --size 270x480 --data-dir '" << dir
               << "/data' --level 1 --input '" << dir << "/replay.json' >'" << log << "' 2>&1 &\n"
               << "pid=$!\n"
               << "for i in $(seq 1 600); do\n"
               << "  grep -q 'shown scaled' '" << log << "' && break\n"
               << "  kill -0 $pid 2>/dev/null || break\n"
               << "  sleep 0.1\n"
               << "done\n"
               << "sleep 1\n"
               << "window=$(xdotool search --name '^Longbar$' | head -1)\n"
               << "[ -n \"$window\" ] && xwd -silent -id \"$window\" -out '" << dir
               << "/window.xwd'\n"
               << "kill -TERM $pid 2>/dev/null\n"
               << "wait $pid\n";
    }
    EXPECT_EQ(Shell("xvfb-run -a -s '-screen 0 640x800x24' bash '" + dir + "/drive.sh'"), 0)
        << "see " << log;
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the input script's 300x480 screen is shown scaled in the 270x480 window"),
              std::string::npos)
        << text;
    // 300x480 fits 270x480 at 270x432: black bars of 24 rows above and
    // below, the game between them.
    const WindowPicture picture = ReadXwd(dir + "/window.xwd");
    ASSERT_EQ(picture.width, 270) << "no picture of the window";
    ASSERT_EQ(picture.height, 480);
    auto rowIsBlack = [&](int y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.Lit(x, y)) return false;
        }
        return true;
    };
    for (int y : {0, 10, 23, 457, 470, 479}) EXPECT_TRUE(rowIsBlack(y)) << "row " << y;
    for (int y : {30, 240, 450}) EXPECT_FALSE(rowIsBlack(y)) << "row " << y;
}

}  // namespace
}  // namespace longbar
