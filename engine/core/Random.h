#pragma once
// Seedable uniform random numbers (xoshiro128**). The engine owns one
// stream; the static helpers draw from the current engine's stream.

#include <cstdint>

namespace eng {

class RandomStream {
  public:
    explicit RandomStream(uint64_t seed = 0x4C6F6E67u) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // [min, max) ; returns min when max <= min.
    int Range(int min, int max);
    // [min, max], both ends included.
    float Range(float min, float max);
    // [0, 1], both ends included.
    float Value();

  private:
    uint32_t s_[4];
};

class Random {
  public:
    static void InitState(uint64_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
};

}  // namespace eng
