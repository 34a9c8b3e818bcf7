#pragma once
// The seeds of each fuzz target, in one place for scripts/fuzz (through
// longbar-fuzz-seeds) and for the suite: the shipped assets and test
// fixtures of the target's kind, the inputs kept from earlier fuzz runs
// (tests/fixtures/fuzz/<target>/), and for the inputs no shipped file
// provides (the saved-state byte layout, a preference store file) generated
// ones, each holding every game key as the game writes it.

#include <filesystem>
#include <string_view>
#include <vector>

namespace longbar::fuzz {

// The shipped files that seed `target`, under the source folder.
std::vector<std::filesystem::path> ShippedSeeds(std::string_view target);

// Copies the shipped seeds of `target` into `folder` (made if missing) and
// writes its generated ones there; returns how many files it put there.
size_t WriteSeeds(std::string_view target, const std::filesystem::path& folder);

}  // namespace longbar::fuzz
