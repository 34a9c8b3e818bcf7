/*
 * Packs an int array into tagged bytes and hands them to Base64, and unpacks them again after
 * checking length and tag. A rejected text and a stored empty array both decode to an empty
 * vector; only the log tells them apart.
 */
#include "game/flow/IntArrayCodec.h"

#include <cstdint>

#include "engine/core/Log.h"
#include "game/flow/Base64.h"

namespace longbar {

std::string IntArrayCodec::Encode(const std::vector<int>& values) {
    std::vector<uint8_t> bytes(1 + 4 * values.size());
    bytes[0] = kInt32Tag;
    for (size_t i = 0; i < values.size(); ++i) {
        // Unsigned, so the shifts work on the plain bit pattern: -2 is stored as FE FF FF FF.
        const auto v = static_cast<uint32_t>(values[i]);
        for (size_t b = 0; b < 4; ++b) bytes[1 + 4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
    }
    return Base64Encode(bytes);
}

std::vector<int> IntArrayCodec::Decode(std::string_view key, std::string_view text) {
    // The tag alone is a valid empty array, but zero bytes are not.
    const auto bytes = Base64Decode(text);
    // Text that is not Base64 at all is as damaged as a wrong length.
    if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
        eng::Log::Error("Corrupt preference file for " + std::string(key));
        return {};
    }
    if ((*bytes)[0] != kInt32Tag) {
        eng::Log::Error(std::string(key) + " is not a Int32 array");
        return {};
    }
    std::vector<int> values((bytes->size() - 1) / 4);
    for (size_t i = 0; i < values.size(); ++i) {
        uint32_t v = 0;
        for (size_t b = 0; b < 4; ++b) v |= uint32_t{(*bytes)[1 + 4 * i + b]} << (8 * b);
        values[i] = static_cast<int>(v);
    }
    return values;
}

}  // namespace longbar
