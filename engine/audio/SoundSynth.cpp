/*
 * Renders sound offline by mixing layers into one mono buffer whose length is fixed at
 * construction. Tone and Noise add to what is already there, the fades scale whatever has been
 * written so far, and Finish limits, normalizes and hands the buffer over. A fade therefore
 * belongs after the layers it should shape, and Finish comes last. Noise draws from the
 * generator's running state, so the order of those calls changes the samples.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Every note ends with this short ramp so that a cut never clicks.
constexpr float kTailSeconds = 0.004f;

// Few partials keep the bright waves free of harsh aliasing at 44.1 kHz.
float Oscillator(Wave wave, float phase) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(phase);
        case Wave::Triangle:
            // asin(sin) folds the phase into plus or minus pi/2, and 2/pi scales that to plus or
            // minus 1.
            return (2.0f / 3.14159265f) * std::asin(std::sin(phase));
        case Wave::Square:
            return std::tanh(3.0f * std::sin(phase)) * 0.8f;
        case Wave::Sawtooth: {
            float v = 0;
            for (int k = 1; k <= 6; ++k) v += std::sin(phase * static_cast<float>(k)) / k;
            return v * 0.55f;
        }
    }
    return 0;
}

int RateOr44100(int sampleRate) {
    return sampleRate > 0 ? sampleRate : 44100;
}

}  // namespace

// A zero state would stay zero through every xorshift step, so seed 0 becomes 1.
SoundSynth::SoundSynth(int sampleRate, float seconds, uint32_t seed)
    : rate_(RateOr44100(sampleRate)),
      buffer_(SampleCount(sampleRate, seconds), 0.0f),
      state_(seed ? seed : 1u) {}

size_t SoundSynth::SampleCount(int sampleRate, float seconds) {
    // The fraction of a sample is dropped: 0.5 s at 8000 Hz gives 4000. A negative length gives 0
    // and so an empty buffer.
    return static_cast<size_t>(std::max(seconds, 0.0f) *
                               static_cast<float>(RateOr44100(sampleRate)));
}

size_t SoundSynth::Index(float seconds) const {
    const float i = std::max(seconds, 0.0f) * static_cast<float>(rate_);
    // Clamped to the buffer, so a layer reaching past the end is cut there.
    return std::min(static_cast<size_t>(i), buffer_.size());
}

float SoundSynth::Random01() {
    // xorshift32
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // 24 bits fit a float exactly, so the largest value stays below 1.
    return static_cast<float>(state_ >> 8) / 16777216.0f;
}

float SoundSynth::Envelope(float t, float duration, const Shape& shape, float decayed) const {
    float level = shape.attack > 0 ? std::min(1.0f, t / shape.attack) : 1.0f;
    level *= decayed;
    const float left = duration - t;
    if (left < kTailSeconds) level *= std::max(left, 0.0f) / kTailSeconds;
    return level;
}

void SoundSynth::Tone(float start, float duration, float fromHz, float toHz, Wave wave, float amp,
                      Shape shape) {
    const size_t begin = Index(start);
    const size_t end = Index(start + duration);
    const float dt = 1.0f / static_cast<float>(rate_);
    const float ratio = fromHz > 0 && toHz > 0 ? toHz / fromHz : 1.0f;
    // Glide and decay as per-sample factors: synthesis runs at every start-up.
    if (end <= begin) return;
    const double samples = static_cast<double>(end - begin);
    // The n-th root of the ratio: a glide from 400 to 800 Hz passes about 566 Hz halfway. The
    // return above keeps n from being 0.
    const double glide = std::pow(static_cast<double>(ratio), 1.0 / samples);
    const double fall = shape.decay > 0 ? std::exp(-1.0 / (shape.decay * rate_)) : 1.0;
    double hz = fromHz;
    double level = 1;
    float phase = 0;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) * dt;
        float now = static_cast<float>(hz);
        if (shape.vibratoHz > 0) {
            now *= 1.0f + shape.vibratoDepth * std::sin(kTwoPi * shape.vibratoHz * t);
        }
        phase += kTwoPi * now * dt;
        // Keeps the phase small, where a float still resolves fine steps; one subtraction is
        // enough while the frequency stays below the sample rate.
        if (phase > kTwoPi) phase -= kTwoPi;
        buffer_[i] +=
            amp * Envelope(t, duration, shape, static_cast<float>(level)) * Oscillator(wave, phase);
        hz *= glide;
        level *= fall;
    }
}

void SoundSynth::Noise(float start, float duration, float amp, Shape shape, float lowPassHz,
                       float highPassHz) {
    const size_t begin = Index(start);
    const size_t end = Index(start + duration);
    const float dt = 1.0f / static_cast<float>(rate_);
    const float lowAlpha = lowPassHz > 0 ? 1.0f - std::exp(-kTwoPi * lowPassHz * dt) : 1.0f;
    const float highAlpha = highPassHz > 0 ? 1.0f - std::exp(-kTwoPi * highPassHz * dt) : 0.0f;
    const double fall = shape.decay > 0 ? std::exp(-1.0 / (shape.decay * rate_)) : 1.0;
    double level = 1;
    float low = 0;
    float bass = 0;
    for (size_t i = begin; i < end; ++i) {
        const float t = static_cast<float>(i - begin) * dt;
        const float white = Random01() * 2.0f - 1.0f;
        low += lowAlpha * (white - low);
        // The high-pass is the signal minus a second low-pass, kept in bass. With lowAlpha 1 low
        // equals white, and with highAlpha 0 bass stays 0, so an open side changes nothing.
        bass += highAlpha * (low - bass);
        buffer_[i] += amp * Envelope(t, duration, shape, static_cast<float>(level)) * (low - bass);
        level *= fall;
    }
}

void SoundSynth::FadeIn(float seconds) {
    const size_t n = Index(seconds);
    for (size_t i = 0; i < n; ++i) buffer_[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void SoundSynth::FadeOut(float seconds) {
    const size_t n = Index(seconds);
    const size_t size = buffer_.size();
    for (size_t i = 0; i < n; ++i) {
        // Index caps n at the buffer's size, so this subtraction cannot wrap.
        buffer_[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    }
}

std::vector<float> SoundSynth::Finish(float peak) {
    if (buffer_.empty()) return {};
    float loudest = 0;
    for (float& s : buffer_) {
        s = std::tanh(s);
        loudest = std::max(loudest, std::fabs(s));
    }
    // An all-zero buffer is returned as it is, since its gain would divide by zero.
    if (loudest > 0) {
        const float gain = peak / loudest;
        for (float& s : buffer_) s *= gain;
    }
    // The move leaves buffer_ empty, so later layers find no room and add nothing.
    return std::move(buffer_);
}

}  // namespace eng
