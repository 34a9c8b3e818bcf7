#include "game/flow/SavedState.h"

#include "engine/prefs/Prefs.h"
#include "game/flow/IntArrayCodec.h"

namespace longbar {

bool SavedState::GetBool(std::string_view key, bool defaultValue) {
    return eng::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool SavedState::SetBool(std::string_view key, bool value) {
    return eng::Prefs::SetInt(key, value ? 1 : 0);
}

std::vector<int> SavedState::GetIntArray(std::string_view key) {
    if (!eng::Prefs::HasKey(key)) return {};
    return IntArrayCodec::Decode(key, eng::Prefs::GetString(key));
}

std::vector<int> SavedState::GetIntArray(std::string_view key, int defaultElement,
                                         int defaultLength) {
    if (!eng::Prefs::HasKey(key)) {
        return std::vector<int>(static_cast<size_t>(defaultLength < 0 ? 0 : defaultLength),
                                defaultElement);
    }
    return GetIntArray(key);
}

bool SavedState::SetIntArray(std::string_view key, const std::vector<int>& values) {
    return eng::Prefs::SetString(key, IntArrayCodec::Encode(values));
}

}  // namespace longbar
