#pragma once
// Takes values off the front of a fuzz input; past its end every byte reads
// as 0, so any input at all gives a whole set of values.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace longbar::fuzz {

class ByteReader {
  public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint32_t Word() {  // least significant byte first
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= uint32_t{Byte()} << (8 * i);
        return w;
    }
    int Int() { return static_cast<int>(Word()); }
    float Float() {  // any bit pattern: NaNs and infinities too
        const uint32_t w = Word();
        float f = 0;
        std::memcpy(&f, &w, sizeof f);
        return f;
    }
    // A length byte, then that many bytes (fewer at the end of the input).
    std::string Text() {
        const size_t n = Byte();
        const size_t take = std::min(n, size_ - at_);
        std::string out(reinterpret_cast<const char*>(data_ + at_), take);
        at_ += take;
        return out;
    }
    std::string_view Rest() {
        const std::string_view rest(reinterpret_cast<const char*>(data_ + at_), size_ - at_);
        at_ = size_;
        return rest;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace longbar::fuzz
