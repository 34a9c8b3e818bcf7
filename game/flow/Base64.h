#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks), used by
// the int-array encoding of the saved state.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace longbar {

std::string Base64Encode(std::span<const uint8_t> bytes);
// Empty when the text is not canonical Base64 (bad length, a character
// outside the alphabet, padding in the middle, bits set past the last byte).
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

}  // namespace longbar
