#pragma once
// A sound clip: a data asset with a name, a length and mono samples.
//
//   {"type": "AudioClip", "name": "land", "generator": "land"}
//   {"type": "AudioClip", "name": "blank", "length": 0.5}
//
// A clip with a generator is synthesized when it is loaded, from the current
// engine's recipe of that name (see SoundRecipes); its length then follows
// from the samples (on an engine that keeps no samples, from the recipe's
// declared length alone: see SoundRecipes). A clip without one is silent and
// lasts its authored length, which is enough for headless runs that only need
// the timing. Clips are shared: every field that names the same file holds the
// same clip object, and the music rules of the audio events compare clips by
// that identity.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace eng {

class AudioClip final : public DataAsset {
  public:
    static constexpr std::string_view kTypeName = "AudioClip";
    static constexpr int kDefaultFrequency = 44100;

    // Authored.
    std::string name;
    std::string generator;
    float length = 0;  // seconds; replaced by the samples' length when there are samples
    int frequency = kDefaultFrequency;

    std::string_view TypeName() const override { return kTypeName; }
    void Visit(FieldVisitor& v) override;
    void OnLoaded() override;

    static std::shared_ptr<AudioClip> FromSamples(std::string clipName, std::vector<float> samples,
                                                  int sampleRate = kDefaultFrequency);
    // Null (with a logged error) when the current engine has no such recipe.
    static std::shared_ptr<AudioClip> FromGenerator(std::string_view generatorId);
    static std::shared_ptr<AudioClip> Silent(std::string clipName, float seconds);

    float Length() const { return length; }
    // Mono, in [-1, 1]; empty for a silent clip and on an engine that keeps
    // no samples.
    const std::vector<float>& Samples() const;
    // Fills the samples from `generator`; false when it names no known recipe.
    bool Synthesize();

  private:
    // Shared with every clip of the engine with the same generator and rate.
    std::shared_ptr<const std::vector<float>> samples_;
};

}  // namespace eng
