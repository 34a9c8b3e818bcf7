#pragma once
// The fuzz targets: one function per loader of hostile data, each taking any
// bytes at all. A target may refuse its input (that is the loader doing its
// job) but must never crash, hang, leak or break one of the promises it
// checks (Expect below). scripts/fuzz runs each under libFuzzer with
// AddressSanitizer and UndefinedBehaviorSanitizer; the gcc suite replays the
// inputs kept under tests/fixtures/fuzz/<name>/ through the same functions.
//
//   scene         a scene file, built detached, dumped and built again
//   prefab        a prefab file, placed twice from a small scene, once with
//                 overrides of its own fields
//   input_script  an input script, parsed and played into an input system
//   scene_list    a scene list file
//   asset         a data asset file, loaded, dumped and loaded again
//   saved_state   hostile stored values for every key of the game (the byte
//                 layout is in FuzzSavedState.cpp), read back, then a boot
//                 and a level advance on them
//   prefs_file    a preference store file, opened, read and written

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace longbar::fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

struct Target {
    std::string_view name;
    TargetFn run;
};

int FuzzScene(const uint8_t* data, size_t size);
int FuzzPrefab(const uint8_t* data, size_t size);
int FuzzInputScript(const uint8_t* data, size_t size);
int FuzzSceneList(const uint8_t* data, size_t size);
int FuzzAsset(const uint8_t* data, size_t size);
int FuzzSavedState(const uint8_t* data, size_t size);
int FuzzPrefsFile(const uint8_t* data, size_t size);

std::span<const Target> Targets();
// Null when no target has that name.
const Target* FindTarget(std::string_view name);

// A broken promise: prints what broke and aborts, which libFuzzer reports as
// a crash (and keeps the input) and a replaying test as a failure.
[[noreturn]] void Fail(std::string_view what);
inline void Expect(bool holds, std::string_view what) {
    if (!holds) Fail(what);
}

}  // namespace longbar::fuzz
