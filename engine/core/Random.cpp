/*
 * Expands a 64-bit seed into four words of state and steps them to produce 32-bit draws. The
 * integer and float ranges are built on those draws, so one seed and one order of calls give one
 * sequence. The static helpers forward to the current engine's stream and therefore share its
 * position with other users of that stream.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace eng {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void RandomStream::Seed(uint64_t seed) {
    uint64_t x = seed;
    const uint64_t a = SplitMix(x);
    const uint64_t b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    // The step only xors, shifts and rotates the state, so four zero words would stay zero and
    // each draw would be 0.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomStream::NextU32() {
    const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomStream::Range(int min, int max) {
    // Leaves before drawing, so an empty range does not advance the stream, and span below is at
    // least 1 for the modulo.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    // With span 6 the limit is 4294967292, so the top four draws are thrown back and each
    // remainder has equally many draws.
    uint64_t r;
    do {
        r = NextU32();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomStream::Value() {
    // 24 bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomStream::Range(float min, float max) {
    return min + (max - min) * Value();
}

void Random::InitState(uint64_t seed) {
    Engine::Current().Rng().Seed(seed);
}
int Random::Range(int min, int max) {
    return Engine::Current().Rng().Range(min, max);
}
float Random::Range(float min, float max) {
    return Engine::Current().Rng().Range(min, max);
}
float Random::Value() {
    return Engine::Current().Rng().Value();
}

}  // namespace eng
