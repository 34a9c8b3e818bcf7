#pragma once
// The level sequence's difficulty list as a remote value. The lookup works on
// the authored default list only: the copy refreshed from the remote
// configuration is cached but the sequence does not follow it.

#include <vector>

#include "services/remote/DifficultyData.h"
#include "services/remote/RemoteCustomData.h"

namespace longbar {

// NOLINTNEXTLINE(readability-identifier-naming): the design's name for the asset type
class Difficulty_Remote final : public RemoteCustomData<std::vector<DifficultyData>> {
  public:
    static constexpr std::string_view kTypeName = "Difficulty_Remote";
    std::string_view TypeName() const override { return kTypeName; }

    // The first entry of the authored list naming `CurrentLevel` decides: it
    // returns its difficulty and sets LevelOffset = 1 - difficulty. No entry:
    // returns 0 and sets 0.
    int LevelOffset(int CurrentLevel, int& LevelOffset) const;
};

}  // namespace longbar
