#include "game/flow/SavedState.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/IntArrayCodec.h"

namespace longbar {

bool SavedState::GetBool(std::string_view key, bool defaultValue) {
    return eng::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool SavedState::SetBool(std::string_view key, bool value) {
    return eng::PlayerPrefs::SetInt(key, value ? 1 : 0);
}

std::vector<int> SavedState::GetIntArray(std::string_view key) {
    if (!eng::PlayerPrefs::HasKey(key)) return {};
    return IntArrayCodec::Decode(key, eng::PlayerPrefs::GetString(key));
}

std::vector<int> SavedState::GetIntArray(std::string_view key, int defaultElement,
                                         int defaultLength) {
    if (!eng::PlayerPrefs::HasKey(key)) {
        return std::vector<int>(static_cast<size_t>(defaultLength < 0 ? 0 : defaultLength),
                                defaultElement);
    }
    return GetIntArray(key);
}

bool SavedState::SetIntArray(std::string_view key, const std::vector<int>& values) {
    return eng::PlayerPrefs::SetString(key, IntArrayCodec::Encode(values));
}

}  // namespace longbar
