/*
 * Picks an application's data folder from an override or the environment, and touches the disk to
 * create it only in Resolve.
 */
#include "engine/prefs/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace eng {

namespace {

std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service account without HOME still has a password-file entry.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolder::Default(std::string_view appFolder) {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        const std::filesystem::path base = xdg;
        // appFolder must be relative, since operator/ drops the base when its right side is
        // absolute. A relative base such as "data" is ignored and falls through to the home
        // folder.
        if (base.is_absolute()) return base / appFolder;
    }
    return HomeFolder() / ".local" / "share" / appFolder;
}

std::filesystem::path DataFolder::Resolve(std::string_view appFolder, std::string_view overrideDir,
                                          std::string& error) {
    const std::filesystem::path folder =
        overrideDir.empty() ? Default(appFolder) : std::filesystem::path(overrideDir);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // is_directory reuses ec, so a failed check gives the system's message, while a path that
    // exists as something else leaves ec clear and gives "not a folder".
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        error = "cannot use data folder " + folder.string() + ": " +
                (ec ? ec.message() : std::string("not a folder"));
        return {};
    }
    return folder;
}

}  // namespace eng
