#pragma once
// The two encodings the game layers on the preference store's int, float and
// string kinds: a boolean as an int that reads true only when exactly 1, and
// an int array as Base64 text (IntArrayCodec).

#include <string_view>
#include <vector>

namespace longbar {

class SavedState {
  public:
    static bool GetBool(std::string_view key, bool defaultValue);
    // True when the store took the write.
    static bool SetBool(std::string_view key, bool value);

    // Empty when the key is absent or its text is rejected (logged).
    static std::vector<int> GetIntArray(std::string_view key);
    // Absent: `defaultLength` copies of `defaultElement`; present: as above.
    static std::vector<int> GetIntArray(std::string_view key, int defaultElement,
                                        int defaultLength);
    static bool SetIntArray(std::string_view key, const std::vector<int>& values);
};

}  // namespace longbar
