#pragma once
// Where an application keeps its files: $XDG_DATA_HOME/<app>, or
// ~/.local/share/<app> when that variable is unset or not absolute (as the
// XDG rules ask). The application names its folder; the apps' --data-dir
// replaces the whole path.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class DataFolder {
  public:
    // The folder by the rules above, without touching the disk.
    static std::filesystem::path Default(std::string_view appFolder);
    // `overrideDir` when it is not empty, else Default(appFolder); created
    // with its parents when missing. On failure returns an empty path and
    // sets `error`.
    static std::filesystem::path Resolve(std::string_view appFolder, std::string_view overrideDir,
                                         std::string& error);
};

}  // namespace eng
