/*
 * Replaces a file's content by way of a temporary file in the same folder, so the rename stays
 * within one directory. Write runs in a fixed order: write, sync, rename, sync the folder.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace longbar {

namespace {

// Reads errno, so it must run before close or unlink, which can change it.
std::string Reason(const std::string& what, const std::filesystem::path& file) {
    return what + " " + file.string() + ": " + std::strerror(errno);
}

}  // namespace

// A bare file name has no parent path, and "." stands in because an empty path cannot be opened.
AtomicFile::AtomicFile(std::filesystem::path file)
    : file_(std::move(file)),
      temp_(file_.string() + ".tmp"),
      folder_(file_.has_parent_path() ? file_.parent_path() : ".") {}

bool AtomicFile::Write(std::string_view content, std::string& error) const {
    const std::filesystem::path& temp = temp_;
    const std::filesystem::path& file = file_;
    // O_TRUNC clears what an interrupted write may have left.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Reason("cannot write", temp);
        return false;
    }
    size_t written = 0;
    while (written < content.size()) {
        // A write may take only part: after 4096 of 10000 bytes, the next asks for 5904.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = Reason("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Synced before the rename: otherwise the new name can reach the disk
    // before the bytes it names.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = Reason("cannot sync", temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = Reason("cannot replace", file);
        ::unlink(temp.c_str());
        return false;
    }
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place, so a folder that cannot be opened does not fail the write.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace longbar
