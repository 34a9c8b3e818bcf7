#pragma once
// A tiny offline synthesizer: layers of tones and filtered noise written into
// one mono buffer. Sound recipes (SoundRecipes) are written with it and run
// when clips load, so a game can ship no recorded audio.
//
// Noise comes from the synth's own seeded generator, never from the engine's
// random stream: synthesizing a clip must not change the game's dice.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

enum class Wave { Sine, Triangle, Square, Sawtooth };

class SoundSynth {
  public:
    SoundSynth(int sampleRate, float seconds, uint32_t seed = 0x9E3779B9u);

    struct Shape {
        float attack = 0.002f;  // seconds to full level
        float decay = 0;        // exponential time constant in seconds; 0 holds the level
        float vibratoHz = 0;
        float vibratoDepth = 0;  // fraction of the frequency
    };

    // A tone gliding exponentially from `fromHz` to `toHz` over its duration.
    void Tone(float start, float duration, float fromHz, float toHz, Wave wave, float amp,
              Shape shape);
    // White noise through a one-pole high-pass and low-pass; a cutoff of 0
    // leaves that side open.
    void Noise(float start, float duration, float amp, Shape shape, float lowPassHz,
               float highPassHz);
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // Soft-clips and scales the loudest sample to `peak`.
    std::vector<float> Finish(float peak = 0.8f);

    float Random01();  // [0, 1), from the synth's own stream
    int SampleRate() const { return rate_; }

    // How many samples a synth of `seconds` at `sampleRate` writes (what
    // Finish returns), known without making them.
    static size_t SampleCount(int sampleRate, float seconds);

  private:
    // `decayed` is the exponential decay already run down to time t.
    float Envelope(float t, float duration, const Shape& shape, float decayed) const;
    size_t Index(float seconds) const;

    int rate_;
    std::vector<float> buffer_;
    uint32_t state_;
};

}  // namespace eng
