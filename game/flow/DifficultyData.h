#pragma once
// One entry of the difficulty list: at scene index LvlIndex the sequence
// plays one of two alternative scenes, LvlIndex (difficulty 0) or
// LvlIndex + 1 (difficulty 1), and skips the other.

#include <vector>

#include "engine/core/FieldVisitor.h"

namespace longbar {

struct DifficultyData {
    int LvlIndex = 0;
    int LvlDifficulty = 0;

    void Visit(eng::FieldVisitor& v) {
        v.Field("LvlIndex", LvlIndex);
        v.Field("LvlDifficulty", LvlDifficulty);
    }

    // The first entry naming `candidate` decides: it returns its difficulty
    // and leaves offset = 1 - difficulty for the next advance. No entry:
    // returns 0 and offset 0.
    static int LevelOffset(const std::vector<DifficultyData>& list, int candidate, int& offset) {
        for (const DifficultyData& entry : list) {
            if (entry.LvlIndex == candidate) {
                offset = 1 - entry.LvlDifficulty;
                return entry.LvlDifficulty;
            }
        }
        offset = 0;
        return 0;
    }
};

}  // namespace longbar
