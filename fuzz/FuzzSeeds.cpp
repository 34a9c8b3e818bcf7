/*
 * Collects the starting inputs of one target. ShippedSeeds filters a table of source folders by
 * target name, adds the inputs kept from earlier runs and returns the paths sorted. WriteSeeds
 * copies those into a folder and, for the two targets with generated input, adds one more file: a
 * byte string put together by a small builder, or a preference store filled mostly through the
 * game's own setters.
 */
#include "fuzz/FuzzSeeds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "fuzz/FuzzTargets.h"
#include "game/flow/PrefKeys.h"
#include "game/flow/SavedState.h"
#include "tests/support/TestEngine.h"

namespace longbar::fuzz {

namespace fs = std::filesystem;

namespace {

// The layout FuzzSavedState reads (see StoreKeys there).
class SavedStateSeed {
  public:
    // Byte 1 selects Stored::Int in StoreKeys, and the value follows lowest byte first: Int(120)
    // appends 1, 120, 0, 0, 0.
    SavedStateSeed& Int(int v) {
        bytes_.push_back(1);
        Word(static_cast<uint32_t>(v));
        return *this;
    }
    // The float's bits are copied, not converted, as the reader expects: 0.5f is 0x3F000000, so
    // the bytes are 2, 0, 0, 0, 0x3F.
    SavedStateSeed& Float(float v) {
        bytes_.push_back(2);
        uint32_t w = 0;
        static_assert(sizeof w == sizeof v);
        std::memcpy(&w, &v, sizeof w);
        Word(w);
        return *this;
    }
    // Takes the bytes before encoding, because StoreKeys applies the Base64 itself. The length
    // goes into one byte, so `raw` can hold at most 255.
    SavedStateSeed& Base64Of(const std::vector<uint8_t>& raw) {
        bytes_.push_back(4);
        bytes_.push_back(static_cast<uint8_t>(raw.size()));
        bytes_.insert(bytes_.end(), raw.begin(), raw.end());
        return *this;
    }
    // Has no tag or length in front, so it must come after the last key's value: the target reads
    // whatever is left as this text.
    SavedStateSeed& Rest(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    void Write(const fs::path& file) const {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes_.data()),
                  static_cast<std::streamsize>(bytes_.size()));
        Expect(out.good(), "a seed can be written");
    }

  private:
    void Word(uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(w >> (8 * i)));
    }
    std::vector<uint8_t> bytes_;
};

// A player some levels in, in the order of prefkeys::kAll.
void WriteSavedStateSeeds(const fs::path& folder) {
    // The layout names no keys, so the calls must match prefkeys::kAll one for one; a value left
    // out would shift the later ones onto the wrong keys.
    SavedStateSeed()
        .Int(3)                                 // CurrentLevel
        .Int(1)                                 // LvlOffset
        .Int(2)                                 // LoopNum
        .Int(3)                                 // PreLevel
        .Int(120)                               // GemAmount
        .Int(1)                                 // CurrentCubeMat
        .Base64Of({1, 0, 0, 0, 0, 3, 0, 0, 0})  // PCubes {0, 3}
        .Int(2)                                 // CubeUP
        .Int(1)                                 // Vibrate
        .Int(0)                                 // isRateDone
        .Int(0)                                 // CurrentCharacter
        .Float(0.5f)                            // CurrentPercent
        .Rest("Zm9vYmFy")
        .Write(folder / "player.bin");
}

void WritePrefsFileSeeds(const fs::path& folder) {
    const fs::path file = folder / "prefs.sqlite3";
    std::error_code ec;
    // An old file would be opened with its values still in it, so it goes first.
    fs::remove(file, ec);
    eng::Engine engine(eng::test::QuietConfig());
    eng::PrefsStore store(file);
    eng::Prefs::Bind(&store);
    SavedState::Set(prefkeys::kCurrentLevel, 3);
    SavedState::Set(prefkeys::kLvlOffset, 1);
    SavedState::Set(prefkeys::kLoopNum, 2);
    SavedState::Set(prefkeys::kGemAmount, 120);
    SavedState::Set(prefkeys::kPCubes, {0, 3});
    SavedState::Set(prefkeys::kVibrate, true);
    SavedState::Set(prefkeys::kCurrentPercent, 0.5f);
    eng::Prefs::SetString("remote_Interstitial", "on");
    // Unbound while the store still exists, so that Prefs is not left with a pointer to a
    // destroyed one.
    eng::Prefs::Bind(nullptr);
}

struct Shipped {
    std::string_view target;
    std::string_view folder;  // under the source folder
    std::string_view suffix;  // of the file names taken
    bool recursive;
};

// Rows may overlap between targets: the recursive prefab row also takes the material files under
// assets/prefabs that the asset rows list.
constexpr Shipped kShipped[] = {
    {"scene", "assets/scenes", ".json", false},
    {"scene", "tests/fixtures/scene/scenes", ".json", false},
    {"scene", "tests/fixtures/game/sequence", ".json", false},
    {"prefab", "assets/prefabs", ".json", true},
    {"prefab", "tests/fixtures/scene/prefabs", ".json", false},
    {"input_script", "tests/fixtures", ".input.json", true},
    {"scene_list", "assets/scenes", "list.json", false},
    {"scene_list", "tests/fixtures", "list.json", true},
    {"asset", "assets/anim", ".json", false},
    {"asset", "assets/audio", ".json", true},
    {"asset", "assets/prefabs/materials", ".json", false},
    {"asset", "assets/prefabs/course/materials", ".json", false},
    {"asset", "assets/prefabs/finish/materials", ".json", false},
    {"asset", "tests/fixtures/anim", ".json", false},
    {"asset", "tests/fixtures/scene/data", ".json", false},
};

// Every input kept from a fuzz run seeds its target too, so the suite
// replays it and a new run starts from it.
constexpr std::string_view kKept = "tests/fixtures/fuzz";

// A template because the plain and the recursive iterator are different types. An empty suffix
// matches every file name.
template <class Iterator>
void Collect(Iterator files, std::string_view suffix, std::vector<fs::path>& out) {
    for (const fs::directory_entry& entry : files) {
        if (entry.is_regular_file() && entry.path().filename().string().ends_with(suffix)) {
            out.push_back(entry.path());
        }
    }
}

}  // namespace

// A folder of the table that is missing throws, while the kept folder is optional and is checked
// first. Directory order is unspecified, so the sort makes the result repeatable.
std::vector<fs::path> ShippedSeeds(std::string_view target) {
    std::vector<fs::path> files;
    for (const Shipped& s : kShipped) {
        if (s.target != target) continue;
        const fs::path folder = fs::path(LB_SOURCE_DIR) / s.folder;
        if (s.recursive) {
            Collect(fs::recursive_directory_iterator(folder), s.suffix, files);
        } else {
            Collect(fs::directory_iterator(folder), s.suffix, files);
        }
    }
    const fs::path kept = fs::path(LB_SOURCE_DIR) / kKept / target;
    if (fs::is_directory(kept)) Collect(fs::directory_iterator(kept), "", files);
    std::sort(files.begin(), files.end());
    return files;
}

size_t WriteSeeds(std::string_view target, const fs::path& folder) {
    fs::create_directories(folder);
    size_t written = 0;
    for (const fs::path& file : ShippedSeeds(target)) {
        // Named by the whole relative path: several folders have a Boot.json.
        std::string name = file.lexically_relative(LB_SOURCE_DIR).generic_string();
        // So assets/scenes/Boot.json becomes assets_scenes_Boot.json.
        std::replace(name.begin(), name.end(), '/', '_');
        // Without overwrite_existing a second run into the same folder would throw.
        fs::copy_file(file, folder / name, fs::copy_options::overwrite_existing);
        ++written;
    }
    if (target == "saved_state") {
        WriteSavedStateSeeds(folder);
        ++written;
    }
    if (target == "prefs_file") {
        WritePrefsFileSeeds(folder);
        ++written;
    }
    return written;
}

}  // namespace longbar::fuzz
