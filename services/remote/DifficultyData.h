#pragma once
// One entry of the difficulty list: at scene index LvlIndex the sequence
// plays one of two alternative scenes, LvlIndex (difficulty 0) or
// LvlIndex + 1 (difficulty 1), and skips the other. Its JSON form, in the
// remote configuration and in the cache, is {"LvlIndex": 7, "LvlDifficulty": 1},
// members written in that order and matched by name.

#include <nlohmann/json.hpp>

#include "engine/core/FieldVisitor.h"

namespace longbar {

struct DifficultyData {
    int LvlIndex = 0;
    int LvlDifficulty = 0;

    void Visit(eng::FieldVisitor& v) {
        v.Field("LvlIndex", LvlIndex);
        v.Field("LvlDifficulty", LvlDifficulty);
    }
    bool operator==(const DifficultyData&) const = default;
};

// The JSON library finds the conversions by these names.
template <class Json>
void to_json(Json& j, const DifficultyData& d) {  // NOLINT(readability-identifier-naming)
    j = Json::object();
    j["LvlIndex"] = d.LvlIndex;
    j["LvlDifficulty"] = d.LvlDifficulty;
}

template <class Json>
void from_json(const Json& j, DifficultyData& d) {  // NOLINT(readability-identifier-naming)
    j.at("LvlIndex").get_to(d.LvlIndex);
    j.at("LvlDifficulty").get_to(d.LvlDifficulty);
}

}  // namespace longbar
