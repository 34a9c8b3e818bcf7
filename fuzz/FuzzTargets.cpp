/*
 * Holds the table that ties each target's name to its function, looks names up in it, and ends the
 * process when a check fails.
 */
#include "fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace longbar::fuzz {

namespace {

constexpr Target kTargets[] = {
    {"scene", FuzzScene},          {"prefab", FuzzPrefab}, {"input_script", FuzzInputScript},
    {"scene_list", FuzzSceneList}, {"asset", FuzzAsset},   {"saved_state", FuzzSavedState},
    {"prefs_file", FuzzPrefsFile},
};

}  // namespace

std::span<const Target> Targets() {
    return kTargets;
}

const Target* FindTarget(std::string_view name) {
    for (const Target& t : kTargets) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

void Fail(std::string_view what) {
    // A string_view need not end in a null, so its length is passed.
    std::fprintf(stderr, "fuzz: broken promise: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    std::abort();
}

}  // namespace longbar::fuzz
