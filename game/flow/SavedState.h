#pragma once
// Reads and writes of the game's keys (PrefKeys.h) on the preference store,
// with the two encodings the game layers on its int, float and string kinds:
// a boolean as an int that reads true only when exactly 1, and an int array
// as Base64 text (IntArrayCodec). A read of an absent key gives the table's
// absent value; a write returns whether the store took it.

#include <vector>

#include "game/flow/PrefKeys.h"

namespace longbar {

class SavedState {
  public:
    static int Get(const IntKey& key);
    // For an owner whose absent value is its own (the boot's StartLevel).
    static int Get(const IntKey& key, int absent);
    static float Get(const FloatKey& key);
    static bool Get(const BoolKey& key);
    // Present but rejected text (logged) reads as empty.
    static std::vector<int> Get(const IntArrayKey& key);

    static bool Set(const IntKey& key, int value);
    static bool Set(const FloatKey& key, float value);
    static bool Set(const BoolKey& key, bool value);
    static bool Set(const IntArrayKey& key, const std::vector<int>& values);
};

}  // namespace longbar
