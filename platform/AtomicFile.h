#pragma once
// Replaces a file's whole content so that a crash or a power cut at any
// moment leaves either the old file or the new one, never a torn mix: the
// content goes to a temporary file beside it, is synced, and is renamed over
// the old name, and the folder is synced so the rename itself is kept.
//
// The names it needs (the temporary file's, the folder's) are made once, when
// it is made: a write, which the game may make in the middle of a level, then
// allocates nothing unless it fails.

#include <filesystem>
#include <string>
#include <string_view>

namespace longbar {

class AtomicFile {
  public:
    explicit AtomicFile(std::filesystem::path file);

    const std::filesystem::path& Path() const { return file_; }
    // False with the reason in `error`; the old file is then untouched.
    bool Write(std::string_view content, std::string& error) const;

  private:
    std::filesystem::path file_;
    std::filesystem::path temp_;
    std::filesystem::path folder_;
};

}  // namespace longbar
