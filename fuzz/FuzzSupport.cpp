/*
 * Keeps one temporary folder for the whole process, made when ScratchFolder is first called, and
 * WriteScratch puts the files the targets load into it. The other two functions judge a load
 * result and prepare an engine.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/GameHost.h"
#include "engine/scene/LoadResult.h"
#include "fuzz/FuzzTargets.h"
#include "game/look/GameSounds.h"

namespace longbar::fuzz {

namespace fs = std::filesystem;

namespace {

class Scratch {
  public:
    Scratch() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        // mkdtemp replaces the six X in place, so it needs a writable string.
        std::string pattern = (base / "longbar-fuzz-XXXXXX").string();
        Expect(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // The object owns the folder: a copy would remove it a second time, or too early.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace

const fs::path& ScratchFolder() {
    static const Scratch scratch;
    return scratch.Path();
}

fs::path WriteScratch(std::string_view name, const uint8_t* data, size_t size) {
    // The name may hold a subfolder, as FuzzPrefsFile's does, but the caller must have made it.
    const fs::path file = ScratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer, so the check below also sees a write that fails late.
    out.close();
    Expect(out.good(), "the scratch file can be written");
    return file;
}

void ExpectNoOutOfMemory(const eng::LoadResult& result, std::string_view label) {
    if (result.error == std::string(label) + ": std::bad_alloc") {
        Fail("the loader ran out of memory: " + result.error);
    }
}

void PrepareGameEngine(eng::Engine& engine) {
    GameHost::RegisterAllTypes();
    RegisterGameSounds(engine);
}

}  // namespace longbar::fuzz
