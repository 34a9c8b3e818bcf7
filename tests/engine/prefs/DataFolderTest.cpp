/*
 * Checks where the data folder is placed and that it gets created. The tests steer the choice
 * through HOME and XDG_DATA_HOME, which EnvScope changes for one scope, and let real folders be
 * made inside a TempFolder. Environment variables belong to the whole process, so the restore at
 * scope end keeps one test from affecting the next.
 */
#include "engine/prefs/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/TempFolder.h"

namespace eng {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class EnvScope {
  public:
    // A null value removes the variable for the scope. The name is kept as a bare pointer and so
    // must outlive the object, as a literal does.
    EnvScope(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // or unsetenv runs.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvScope() {
        // An empty optional means the variable was not set before, so it is removed again rather
        // than left as an empty string.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeOnlyWhenAbsolute) {
    EnvScope home("HOME", "/home/player");
    struct Case {
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/tiles"},
        {"relative/xdg", "/home/player/.local/share/tiles"},
        {"", "/home/player/.local/share/tiles"},
        {nullptr, "/home/player/.local/share/tiles"},
    };
    for (const Case& c : cases) {
        EnvScope xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DataFolder::Default("tiles"), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, ResolveCreatesTheFolderAndHonoursTheOverride) {
    test::TempFolder dir;
    EnvScope xdg("XDG_DATA_HOME", dir.Path().c_str());
    std::string error;
    EXPECT_EQ(DataFolder::Resolve("tiles", "", error), dir.Path() / "tiles");
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "tiles"));

    // Neither "a" nor "b" exists yet, so the parents have to be made too. The override is taken as
    // it stands, without "tiles" added.
    const auto custom = dir.Path() / "a" / "b";
    EXPECT_EQ(DataFolder::Resolve("tiles", custom.string(), error), custom);
    EXPECT_TRUE(std::filesystem::is_directory(custom));
    EXPECT_TRUE(error.empty());
}

TEST(DataFolder, ResolveReportsAFileInTheWay) {
    test::TempFolder dir;
    const auto blocker = dir.Path() / "file";
    { std::ofstream(blocker) << "x"; }
    std::string error;
    // A regular file cannot serve as the folder: the result is an empty path, and the message has
    // to name the path in the way.
    EXPECT_TRUE(DataFolder::Resolve("tiles", blocker.string(), error).empty());
    EXPECT_NE(error.find(blocker.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace eng
