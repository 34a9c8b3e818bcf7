#pragma once
// The int-array encoding of the saved state: Base64 text of a tag byte (1:
// 32-bit ints) followed by each element least significant byte first.

#include <string>
#include <string_view>
#include <vector>

namespace longbar {

class IntArrayCodec {
  public:
    static constexpr uint8_t kInt32Tag = 1;

    static std::string Encode(const std::vector<int>& values);
    // A rejected text (bad Base64, a length that is not 1 + 4n, a tag that
    // is not the int tag) logs its error naming `key` and gives an empty array.
    static std::vector<int> Decode(std::string_view key, std::string_view text);
};

}  // namespace longbar
