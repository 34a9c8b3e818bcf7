#pragma once
// Replaces a file's whole content so that a crash or a power cut at any
// moment leaves either the old file or the new one, never a torn mix: the
// content goes to a temporary file beside it, is synced, and is renamed over
// the old name, and the folder is synced so the rename itself is kept.

#include <filesystem>
#include <string>
#include <string_view>

namespace longbar {

// False with the reason in `error`; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view content,
                         std::string& error);

}  // namespace longbar
