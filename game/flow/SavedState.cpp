/*
 * Maps typed key entries onto the preference store's int, float and string calls, so the overload
 * chosen by the key's type decides the encoding. Nothing is cached here; each call goes to the
 * store.
 */
#include "game/flow/SavedState.h"

#include "engine/prefs/Prefs.h"
#include "game/flow/IntArrayCodec.h"

namespace longbar {

int SavedState::Get(const IntKey& key) {
    return eng::Prefs::GetInt(key.name, key.absent);
}

int SavedState::Get(const IntKey& key, int absent) {
    return eng::Prefs::GetInt(key.name, absent);
}

float SavedState::Get(const FloatKey& key) {
    return eng::Prefs::GetFloat(key.name, key.absent);
}

bool SavedState::Get(const BoolKey& key) {
    // The absent value takes the same 0 or 1 form as a stored one, so a single comparison serves
    // both.
    return eng::Prefs::GetInt(key.name, key.absent ? 1 : 0) == 1;
}

std::vector<int> SavedState::Get(const IntArrayKey& key) {
    // Asked first, so that an absent key gets its default array while a stored empty array stays
    // empty.
    if (!eng::Prefs::HasKey(key.name)) {
        // A negative length cast to size_t would become a huge count, so it is taken as 0.
        return std::vector<int>(static_cast<size_t>(key.absentLength < 0 ? 0 : key.absentLength),
                                key.absentElement);
    }
    return IntArrayCodec::Decode(key.name, eng::Prefs::GetString(key.name));
}

bool SavedState::Set(const IntKey& key, int value) {
    return eng::Prefs::SetInt(key.name, value);
}

bool SavedState::Set(const FloatKey& key, float value) {
    return eng::Prefs::SetFloat(key.name, value);
}

bool SavedState::Set(const BoolKey& key, bool value) {
    return eng::Prefs::SetInt(key.name, value ? 1 : 0);
}

bool SavedState::Set(const IntArrayKey& key, const std::vector<int>& values) {
    return eng::Prefs::SetString(key.name, IntArrayCodec::Encode(values));
}

}  // namespace longbar
