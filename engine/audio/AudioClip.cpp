/*
 * Turns an authored or code-built sound description into a clip with a length and, where the
 * engine keeps them, samples. Loading runs Synthesize when a generator is named, and FromGenerator
 * takes the same path without a file. Synthesize settles the frequency first, because the recipe
 * lookup and the length both depend on it. FromSamples and Silent skip the recipes and set the
 * length themselves.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <string>

#include "engine/audio/SoundRecipes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace eng {

void AudioClip::Visit(FieldVisitor& v) {
    v.Field("name", name);
    v.Field("generator", generator);
    v.Field("length", length);
    v.Field("frequency", frequency);
}

void AudioClip::OnLoaded() {
    if (name.empty()) name = generator;
    if (!generator.empty()) Synthesize();
    // After a successful synthesis the length comes from the recipe; otherwise the authored one
    // stays, and a negative one becomes 0.
    length = std::max(length, 0.0f);
}

bool AudioClip::Synthesize() {
    // Beyond any rate a device plays, a clip's samples only cost memory: four
    // seconds at the int limit would be 32 GiB.
    constexpr int kMaxFrequency = 192000;
    if (frequency > kMaxFrequency) {
        Log::Error("audio: clip '" + name + "' has frequency " + std::to_string(frequency) +
                   ", above " + std::to_string(kMaxFrequency) + "; using " +
                   std::to_string(kDefaultFrequency));
    }
    if (frequency <= 0 || frequency > kMaxFrequency) frequency = kDefaultFrequency;
    Engine* engine = Engine::CurrentOrNull();
    if (engine) {
        // A sample count alone is enough for the timing: 22050 samples at 44100 Hz last 0.5
        // seconds. Any earlier samples are dropped, so Samples() is then empty.
        if (auto count = SoundRecipes::Of(*engine).SampleCount(generator, frequency)) {
            samples_.reset();
            length = static_cast<float>(*count) / static_cast<float>(frequency);
            return true;
        }
    }
    auto samples = engine ? SoundRecipes::Of(*engine).Shared(generator, frequency) : nullptr;
    if (!samples) {
        Log::Error("audio: unknown sound generator '" + generator + "' in clip '" + name + "'");
        return false;
    }
    samples_ = std::move(samples);
    length = static_cast<float>(samples_->size()) / static_cast<float>(frequency);
    return true;
}

const std::vector<float>& AudioClip::Samples() const {
    // Static, so the returned reference outlives the call.
    static const std::vector<float> kNone;
    return samples_ ? *samples_ : kNone;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string clipName, std::vector<float> samples,
                                                  int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    clip->frequency = sampleRate > 0 ? sampleRate : kDefaultFrequency;
    // Must be computed before the next line moves `samples` away; the frequency is already above 0
    // here.
    clip->length = static_cast<float>(samples.size()) / static_cast<float>(clip->frequency);
    clip->samples_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromGenerator(std::string_view generatorId) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(generatorId);
    clip->generator = std::string(generatorId);
    if (!clip->Synthesize()) return nullptr;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string clipName, float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(clipName);
    clip->length = std::max(seconds, 0.0f);
    return clip;
}

}  // namespace eng
