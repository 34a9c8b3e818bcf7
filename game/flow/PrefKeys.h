#pragma once
// Every key the game keeps in the preference store, each written once: its
// name, its kind (by the entry's type) and the value a reader gets while the
// key is absent. Owners read and write their keys through these entries
// (SavedState::Get / Set), never through a string of their own, so a typo
// cannot create a second, silent key; an owner's named constant for a key
// (GameManager::LEVELKEY) is this entry under the game's name.

#include <string_view>
#include <tuple>

#include "services/remote/RemoteDataAsset.h"

namespace longbar {

struct IntKey {
    std::string_view name;
    int absent;
};
struct FloatKey {
    std::string_view name;
    float absent;
};
// Stored as an int that reads true only when it is exactly 1.
struct BoolKey {
    std::string_view name;
    bool absent;
};
// Stored as Base64 text (IntArrayCodec); absent, it reads as `absentLength`
// copies of `absentElement`.
struct IntArrayKey {
    std::string_view name;
    int absentElement;
    int absentLength;
};

namespace prefkeys {

// The scene index of the level to play. The boot reads it with its own
// StartLevel as the absent value.
inline constexpr IntKey kCurrentLevel{"CurrentLevel", 0};
inline constexpr IntKey kLvlOffset{"LvlOffset", 0};
inline constexpr IntKey kLoopNum{"LoopNum", 0};
// The last level whose start was reported.
inline constexpr IntKey kPreLevel{"PreLevel", -1};
inline constexpr IntKey kGemAmount{"GemAmount", 0};
inline constexpr IntKey kCurrentCubeMat{"CurrentCubeMat", 0};
inline constexpr IntArrayKey kPCubes{"PCubes", 0, 1};
// The permanent stick-length upgrade level.
inline constexpr IntKey kCubeUp{"CubeUP", 0};
inline constexpr BoolKey kVibrate{"Vibrate", true};
// The settings panel's sound-effect and music switches, kept like "Vibrate".
inline constexpr BoolKey kSound{"Sound", true};
inline constexpr BoolKey kMusic{"Music", true};
inline constexpr BoolKey kIsRateDone{"isRateDone", false};
inline constexpr IntKey kCurrentCharacter{"CurrentCharacter", 0};
inline constexpr FloatKey kCurrentPercent{"CurrentPercent", 0};
// Remote values cache under this prefix followed by their remote key.
inline constexpr std::string_view kRemotePrefix = RemoteDataAsset::kCachePrefix;

// All of the above but the prefix, for checks over the whole table.
inline constexpr std::tuple kAll{kCurrentLevel,     kLvlOffset,      kLoopNum, kPreLevel,
                                 kGemAmount,        kCurrentCubeMat, kPCubes,  kCubeUp,
                                 kVibrate,          kSound,          kMusic,   kIsRateDone,
                                 kCurrentCharacter, kCurrentPercent};

}  // namespace prefkeys

}  // namespace longbar
