#pragma once
// Where the game keeps its files: $XDG_DATA_HOME/longbar, or
// ~/.local/share/longbar when that variable is unset or not absolute (as the
// XDG rules ask). The apps' --data-dir replaces it.

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class DataFolder {
  public:
    static constexpr std::string_view kAppFolder = "longbar";

    // The folder by the rules above, without touching the disk.
    static std::filesystem::path Default();
    // `overrideDir` when it is not empty, else Default(); created with its
    // parents when missing. On failure returns an empty path and sets `error`.
    static std::filesystem::path Resolve(std::string_view overrideDir, std::string& error);
};

}  // namespace eng
