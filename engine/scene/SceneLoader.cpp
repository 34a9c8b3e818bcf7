#include "engine/scene/SceneLoader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneContext.h"

namespace eng {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Problem = SceneLoader::JsonFile::Problem;

// What proves a file unchanged since it was parsed: the same file (device and
// inode), the same size, and the same modification and status-change times.
// The status-change time cannot be set back by hand, so even a rewrite of the
// same size with its modification time restored is read again.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedSec = 0;
    int64_t modifiedNsec = 0;
    int64_t changedSec = 0;
    int64_t changedNsec = 0;

    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info) {
    return {info.st_dev,
            info.st_ino,
            info.st_size,
            static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec),
            static_cast<int64_t>(info.st_ctim.tv_sec),
            static_cast<int64_t>(info.st_ctim.tv_nsec)};
}

// Documents parsed by any engine of the process, by resolved path. Every new
// engine reads the same boot scene, levels, prefabs and assets; the parsed
// values are immutable once stored and hold no engine state, so they are
// shared the way synthesised sound samples are. Only documents that parsed
// are kept: a refusal is worked out afresh each time, in the same words.
// Bounded by the bytes of the files kept; the least recently used go first.
class ParsedDocuments {
  public:
    static constexpr size_t kMaxBytes = size_t{32} << 20;

    static ParsedDocuments& Process() {
        static ParsedDocuments documents;
        return documents;
    }

    std::shared_ptr<const json> Find(const std::string& file, const FileStamp& stamp) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(file);
        if (it == entries_.end() || !(it->second.stamp == stamp)) return nullptr;
        it->second.lastUse = ++uses_;
        return it->second.doc;
    }

    void Store(const std::string& file, const FileStamp& stamp, std::shared_ptr<const json> doc) {
        const size_t bytes = static_cast<size_t>(stamp.size);
        if (bytes > kMaxBytes) return;
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(file); it != entries_.end()) {
            bytes_ -= it->second.bytes;
            entries_.erase(it);
        }
        while (bytes_ + bytes > kMaxBytes && !entries_.empty()) {
            auto oldest = std::min_element(
                entries_.begin(), entries_.end(),
                [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
            bytes_ -= oldest->second.bytes;
            entries_.erase(oldest);
        }
        entries_.emplace(file, Entry{stamp, std::move(doc), bytes, ++uses_});
        bytes_ += bytes;
    }

  private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const json> doc;
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };

    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    size_t bytes_ = 0;
    uint64_t uses_ = 0;
};

// Whether a file of this kind and size may be read at all: regular files
// only, none past the size limit.
Problem Admit(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return Problem::Unreadable;
    if (!S_ISREG(info.st_mode)) return Problem::NotRegular;
    if (static_cast<uintmax_t>(info.st_size) > SceneLoader::kMaxFileBytes) return Problem::TooLarge;
    return Problem::None;
}

// Whether the file's last change (its status-change time, which every write
// and every change of times moves) lies kSettledSeconds or more in the past.
bool Settled(const struct stat& info) {
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
    constexpr int64_t kNs = 1000000000;
    const int64_t changed = static_cast<int64_t>(info.st_ctim.tv_sec) * kNs + info.st_ctim.tv_nsec;
    const int64_t at = static_cast<int64_t>(now.tv_sec) * kNs + now.tv_nsec;
    return changed + SceneLoader::kSettledSeconds * kNs <= at;
}

// A whole file's bytes from `fd`, whose size `info` gave. The size is checked
// before reading and again while reading, in case the file grows in between.
Problem ReadText(int fd, const struct stat& info, std::string& text) {
    constexpr size_t kMax = SceneLoader::kMaxFileBytes;
    // One byte more than the size, so that a read that fills it shows the file grew.
    text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got > kMax) return Problem::TooLarge;
            text.resize(std::min(got * 2, kMax + 1));
        }
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Problem::Unreadable;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return Problem::None;
}

// Whether `text` opens more than `limit` arrays and objects one inside
// another; `where` then says where it first does ("line L, column C").
// Counted on the text before it is parsed, so that no part of the loader ever
// walks a value nested past the limit. Brackets inside strings do not count; text that is not JSON
// is left for the parser to refuse.
bool NestsTooDeep(std::string_view text, int limit, std::string& where) {
    int depth = 0;
    size_t line = 1;
    size_t lineStart = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            ++line;
            lineStart = i + 1;
        }
        if (inString) {
            if (ch == '\\') {
                ++i;
            } else if (ch == '"') {
                inString = false;
            }
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > limit) {
                where = "line " + std::to_string(line) + ", column " +
                        std::to_string(i - lineStart + 1);
                return true;
            }
        } else if (ch == ']' || ch == '}') {
            --depth;
        }
    }
    return false;
}

// Runs one build and reports how it ended: a refusal in its own words, and
// anything else the build threw under the name of the file it was building.
template <class BuildFn>
LoadResult Report(Engine& engine, const SceneLoader& loader, const std::string& label,
                  BuildFn&& build) {
    LoadResult result;
    try {
        SceneBuilder builder(engine, loader);
        build(builder, result);
    } catch (const LoadFailure& failure) {
        return LoadResult::Failure(failure.message);
    } catch (const std::exception& e) {
        return LoadResult::Failure(label + ": " + e.what());
    }
    return result;
}

// Whether `path` is relative and already in normal form ("prefabs/Saw.json":
// no empty, "." or ".." parts), as nearly every path a file names is; such a
// path is its own label, and needs no std::filesystem work to find.
bool IsPlainRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    size_t start = 0;
    for (;;) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == path.size()) return true;
        start = end + 1;
    }
}

}  // namespace

std::string SceneLoader::ResolvePath(std::string_view path) const {
    // Nearly every path is plain ("prefabs/Saw.json"): joined to the root
    // as it stands, it is already what normalising the join would give.
    if (path.size() > 1 && path.front() == '/' && IsPlainRelative(path.substr(1))) {
        return std::string(path);  // resolved already, as recipes keep their files
    }
    const std::string& root = SceneContext::Of(engine_).JoinableRoot();
    if (!root.empty() && IsPlainRelative(path)) {
        std::string file;
        file.reserve(root.size() + 1 + path.size());
        file += root;
        if (file.back() != '/') file += '/';
        file += path;
        return file;
    }
    fs::path p{std::string(path)};
    if (p.is_absolute()) return p.lexically_normal().string();
    return (fs::path(SceneContext::Of(engine_).AssetsRoot()) / p).lexically_normal().string();
}

std::string SceneLoader::Label(std::string_view path) const {
    if (IsPlainRelative(path)) return std::string(path);
    fs::path p{std::string(path)};
    if (!p.is_absolute()) return p.lexically_normal().generic_string();
    p = p.lexically_normal();
    const fs::path root = fs::path(SceneContext::Of(engine_).AssetsRoot()).lexically_normal();
    const fs::path rel = p.lexically_relative(root);
    if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
    return p.generic_string();
}

std::string SceneLoader::JsonFile::Refusal() const {
    switch (problem) {
        case Problem::None:
            break;
        case Problem::Unreadable:
            return "cannot read the file";
        case Problem::NotRegular:
            return "not a regular file";
        case Problem::TooLarge:
            return "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        case Problem::TooDeep:
            return "nested more than " + std::to_string(kMaxJsonDepth) + " deep at " + says;
        case Problem::BadJson:
            return "bad JSON: " + says;
    }
    return {};
}

SceneLoader::JsonFile SceneLoader::ReadJson(std::string_view path) const {
    JsonFile read;
    const std::string file = ResolvePath(path);
    // Looked at before it is opened: a document parsed before costs one stat,
    // and a FIFO or a device, which could block or never end, is refused
    // without being opened.
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        read.problem = Problem::Unreadable;
        return read;
    }
    if ((read.problem = Admit(info)) != Problem::None) return read;
    ParsedDocuments& documents = ParsedDocuments::Process();
    if ((read.doc = documents.Find(file, StampOf(info)))) return read;

    // O_NONBLOCK keeps even the open from waiting for a FIFO's writer, should
    // one have taken the file's place since; the file opened is the one
    // checked, read and stamped.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        read.problem = Problem::Unreadable;
        return read;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &info) != 0) {
        read.problem = Problem::Unreadable;
        return read;
    }
    if ((read.problem = Admit(info)) != Problem::None) return read;
    std::string text;
    read.problem = ReadText(fd, info, text);
    if (read.problem != Problem::None) return read;
    if (NestsTooDeep(text, kMaxJsonDepth, read.says)) {
        read.problem = Problem::TooDeep;
        return read;
    }
    try {
        read.doc = std::make_shared<const json>(json::parse(text));
    } catch (const json::exception& e) {
        // Syntax errors and numbers past a double alike.
        read.problem = Problem::BadJson;
        read.says = e.what();
        return read;
    }
    // Kept only when the text read is all the stamp accounts for (a file
    // that changed while it was read is parsed again next time) and the file
    // has settled, so that any later change shows in its times.
    if (text.size() == static_cast<size_t>(info.st_size) && Settled(info)) {
        documents.Store(file, StampOf(info), read.doc);
    }
    return read;
}

LoadResult SceneLoader::BuildSceneJson(const json& scene, std::string_view label) {
    const std::string name(label);
    return Report(engine_, *this, name, [&](SceneBuilder& builder, LoadResult& result) {
        result.roots = builder.BuildFile(scene, name);
    });
}

LoadResult SceneLoader::BuildScene(std::string_view path) {
    const std::string label = Label(path);
    return Report(engine_, *this, label, [&](SceneBuilder& builder, LoadResult& result) {
        result.roots = builder.BuildScene(std::string(path), label);
    });
}

LoadResult SceneLoader::LoadScene(std::string_view path, int scene) {
    LoadResult result = BuildScene(path);
    if (result) engine_.MakeLive(std::span<GameObject* const>(result.roots), scene);
    return result;
}

LoadResult SceneLoader::LoadPrefab(std::string_view path) {
    return Report(engine_, *this, Label(path), [&](SceneBuilder& builder, LoadResult& result) {
        result.roots.push_back(&builder.LoadTemplate(std::string(path)));
    });
}

LoadResult SceneLoader::LoadAsset(std::string_view path) {
    return Report(engine_, *this, Label(path), [&](SceneBuilder& builder, LoadResult& result) {
        result.asset = builder.LoadAsset(std::string(path));
    });
}

}  // namespace eng
