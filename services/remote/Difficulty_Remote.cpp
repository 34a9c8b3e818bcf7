/*
 * Linear lookup over the authored list, answering through the return value and a reference
 * parameter.
 */
#include "services/remote/Difficulty_Remote.h"

namespace longbar {

int Difficulty_Remote::LevelOffset(int CurrentLevel, int& LevelOffset) const {
    for (const DifficultyData& entry : defaultValue) {
        if (entry.LvlIndex == CurrentLevel) {
            // Difficulty 1 gives offset 0; difficulty 0 gives 1.
            LevelOffset = 1 - entry.LvlDifficulty;
            return entry.LvlDifficulty;
        }
    }
    LevelOffset = 0;
    return 0;
}

}  // namespace longbar
