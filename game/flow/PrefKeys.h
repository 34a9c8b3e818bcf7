#pragma once
// Every key the game keeps in the preference store, with its kind and the
// value a reader uses while the key is absent. Owners name their keys through
// these constants so that a typo cannot create a second, silent key.

#include <array>
#include <string_view>

namespace longbar {

enum class SavedKind { Int, Float, String, Bool, IntArray };

struct PrefKey {
    std::string_view key;
    SavedKind kind;
    // The absent value for Int, Float and Bool keys (an array key's is in
    // its owner: "PCubes" reads as {0}). "CurrentLevel" reads as the boot
    // component's StartLevel at boot and as 0 in the level sequence.
    float absent;
};

namespace prefkeys {

inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kLvlOffset = "LvlOffset";
inline constexpr std::string_view kLoopNum = "LoopNum";
inline constexpr std::string_view kPreLevel = "PreLevel";
inline constexpr std::string_view kGemAmount = "GemAmount";
inline constexpr std::string_view kCurrentCubeMat = "CurrentCubeMat";
inline constexpr std::string_view kPCubes = "PCubes";
inline constexpr std::string_view kCubeUp = "CubeUP";
inline constexpr std::string_view kVibrate = "Vibrate";
inline constexpr std::string_view kIsRateDone = "isRateDone";
inline constexpr std::string_view kCurrentCharacter = "CurrentCharacter";
inline constexpr std::string_view kCurrentPercent = "CurrentPercent";
// Remote values cache under this prefix followed by their remote key.
inline constexpr std::string_view kRemotePrefix = "remote_";

}  // namespace prefkeys

inline constexpr std::array<PrefKey, 12> kPrefKeys{{
    {prefkeys::kCurrentLevel, SavedKind::Int, 0},
    {prefkeys::kLvlOffset, SavedKind::Int, 0},
    {prefkeys::kLoopNum, SavedKind::Int, 0},
    {prefkeys::kPreLevel, SavedKind::Int, -1},
    {prefkeys::kGemAmount, SavedKind::Int, 0},
    {prefkeys::kCurrentCubeMat, SavedKind::Int, 0},
    {prefkeys::kPCubes, SavedKind::IntArray, 0},
    {prefkeys::kCubeUp, SavedKind::Int, 0},
    {prefkeys::kVibrate, SavedKind::Int, 1},
    {prefkeys::kIsRateDone, SavedKind::Bool, 0},
    {prefkeys::kCurrentCharacter, SavedKind::Int, 0},
    {prefkeys::kCurrentPercent, SavedKind::Float, 0},
}};

}  // namespace longbar
