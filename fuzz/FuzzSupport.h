#pragma once
// What the fuzz targets share: a scratch folder for the files a loader must
// read from disk, and an engine set up the way the game boots one.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace eng {
class Engine;
struct LoadResult;
}  // namespace eng

namespace longbar::fuzz {

// A folder of this process, made on first use (in /dev/shm when there is
// one, so that the store's synced commits cost nothing) and removed at exit.
const std::filesystem::path& ScratchFolder();
// Writes the bytes to the named file in the scratch folder, replacing it.
std::filesystem::path WriteScratch(std::string_view name, const uint8_t* data, size_t size);

// A refusal is the loader's own account of the data; the process running
// out of memory on the way is a fault, though the loader turns it into a
// refusal like any exception: "<label>: std::bad_alloc" (matched whole, as
// the data can hold those words).
void ExpectNoOutOfMemory(const eng::LoadResult& result, std::string_view label);

// Every component and asset type registered (once per process) and the
// game's sound recipes on this engine, as GameHost does.
void PrepareGameEngine(eng::Engine& engine);

}  // namespace longbar::fuzz
