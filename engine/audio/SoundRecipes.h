#pragma once
// The sounds an engine can synthesize, by name: clip assets name a recipe in
// their "generator" field and are filled from it when they load. The engine
// ships no recipes; the game registers its own at start-up. A recipe must be
// deterministic (the same rate gives the same samples on every run, since
// headless traces depend on clip lengths) and draw its noise from its own
// SoundSynth, never from the engine's random stream.
//
//   eng::SoundRecipes::Of(engine).Register("click", [](int rate) {
//       eng::SoundSynth s(rate, 0.06f);
//       s.Tone(0, 0.06f, 1800, 1200, eng::Wave::Sine, 0.6f, {.decay = 0.012f});
//       return s.Finish();
//   });
//
// Samples are made once per engine, name and rate and shared by every clip
// that asks for them. A recipe that is a plain function (no captures, no
// state) is pure, so what it makes at a rate is kept for the whole process
// and handed to every engine that registers the same function: a host built
// per level synthesizes nothing after the first. Those samples are immutable
// once written, so engines share no state through them. Prewarm makes every
// recipe's samples on a worker thread ahead of need (the host starts it at
// boot, so the first level's clips cost nothing to load); anything that needs
// the results waits for it.
//
// A recipe may also declare the length its samples have at every rate (the
// seconds its SoundSynth is made for). An engine whose output plays nothing
// (a headless run on the silent backend) is told so with KeepNoSamples: its
// clips of such recipes take their length from the declaration and are made
// no samples, so the run synthesizes nothing; a recipe that declares no
// length is still made, for its length.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class SoundRecipes final : public Extension {
  public:
    SoundRecipes() = default;
    ~SoundRecipes() override;
    SoundRecipes(const SoundRecipes&) = delete;
    SoundRecipes& operator=(const SoundRecipes&) = delete;

    // Mono samples in [-1, 1] at `sampleRate`.
    using Recipe = std::function<std::vector<float>(int sampleRate)>;
    using PureRecipe = std::vector<float> (*)(int sampleRate);

    static SoundRecipes& Of(Engine& engine) { return engine.Ext<SoundRecipes>(); }

    // A later recipe of the same name replaces the earlier one (and what it
    // made). `seconds`: the length of its samples, if it declares one.
    void Register(std::string name, Recipe recipe, std::optional<float> seconds = {});
    bool Has(std::string_view name) const;
    // Registered names, in name order.
    std::vector<std::string_view> Names() const;

    // Replaces `out` with fresh samples; false for an unknown name.
    bool Synthesize(std::string_view name, int sampleRate, std::vector<float>& out) const;
    // The samples made once and kept; null for an unknown name.
    std::shared_ptr<const std::vector<float>> Shared(std::string_view name, int sampleRate);

    // This engine's output never plays samples: from now on a clip of a
    // recipe with a declared length needs only SampleCount.
    void KeepNoSamples() { keepNoSamples_ = true; }
    // The sample count a clip of `name` at `sampleRate` has, when this engine
    // keeps no samples and the recipe declares its length; empty when the
    // samples must be made (Shared).
    std::optional<size_t> SampleCount(std::string_view name, int sampleRate) const;

    // Starts making every registered recipe's samples at `sampleRate` on a
    // worker thread; a second call while one runs does nothing.
    void Prewarm(int sampleRate);

  private:
    using Made = std::map<std::pair<std::string, int>, std::shared_ptr<const std::vector<float>>,
                          std::less<>>;
    // Joins a running prewarm and keeps what it made.
    void FinishPrewarm();
    // The recipe's samples at `sampleRate`, from the process-wide store when
    // the recipe is a plain function.
    static std::shared_ptr<const std::vector<float>> Make(const Recipe& recipe, int sampleRate);

    std::thread prewarm_;
    Made prewarmed_;  // written by the worker only, read after the join
    struct Entry {
        Recipe recipe;
        std::optional<float> seconds;
    };
    std::map<std::string, Entry, std::less<>> recipes_;
    Made made_;
    bool keepNoSamples_ = false;
};

}  // namespace eng
