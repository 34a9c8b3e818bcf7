#include "engine/audio/SoundRecipes.h"

#include <mutex>

#include "engine/audio/SoundSynth.h"

namespace eng {

namespace {

// Samples of the pure recipes, by function and rate; an entry is written
// once and never changed or removed.
struct PureSamples {
    std::mutex mutex;
    std::map<std::pair<SoundRecipes::PureRecipe, int>, std::shared_ptr<const std::vector<float>>>
        made;
};

PureSamples& ThePureSamples() {
    static PureSamples store;
    return store;
}

}  // namespace

std::shared_ptr<const std::vector<float>> SoundRecipes::Make(const Recipe& recipe, int sampleRate) {
    const PureRecipe* pure = recipe.target<PureRecipe>();
    if (!pure) return std::make_shared<const std::vector<float>>(recipe(sampleRate));
    PureSamples& store = ThePureSamples();
    const auto key = std::make_pair(*pure, sampleRate);
    {
        std::lock_guard lock(store.mutex);
        if (auto it = store.made.find(key); it != store.made.end()) return it->second;
    }
    // Made outside the lock: two engines racing for the same sound both make
    // it, the samples are equal, and the first written is the one kept.
    auto samples = std::make_shared<const std::vector<float>>((*pure)(sampleRate));
    std::lock_guard lock(store.mutex);
    return store.made.try_emplace(key, std::move(samples)).first->second;
}

SoundRecipes::~SoundRecipes() {
    if (prewarm_.joinable()) prewarm_.join();
}

void SoundRecipes::Prewarm(int sampleRate) {
    if (prewarm_.joinable()) return;
    // The worker gets its own copies of the recipes, so registering more
    // meanwhile touches nothing it reads; recipes are pure functions of the
    // rate and their own synth.
    std::vector<std::pair<std::string, Recipe>> work;
    work.reserve(recipes_.size());
    for (const auto& [name, entry] : recipes_) work.emplace_back(name, entry.recipe);
    prewarmed_.clear();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A browser build without threads: the same samples, made in place.
    for (const auto& [name, recipe] : work) {
        made_.try_emplace(std::make_pair(name, sampleRate), Make(recipe, sampleRate));
    }
    return;
#endif
    prewarm_ = std::thread([this, work = std::move(work), sampleRate] {
        for (const auto& [name, recipe] : work) {
            prewarmed_.emplace(std::make_pair(name, sampleRate), Make(recipe, sampleRate));
        }
    });
}

void SoundRecipes::FinishPrewarm() {
    if (!prewarm_.joinable()) return;
    prewarm_.join();
    for (auto& [key, samples] : prewarmed_) made_.try_emplace(key, std::move(samples));
    prewarmed_.clear();
}

void SoundRecipes::Register(std::string name, Recipe recipe, std::optional<float> seconds) {
    FinishPrewarm();
    std::erase_if(made_, [&name](const auto& entry) { return entry.first.first == name; });
    recipes_.insert_or_assign(std::move(name), Entry{std::move(recipe), seconds});
}

std::optional<size_t> SoundRecipes::SampleCount(std::string_view name, int sampleRate) const {
    if (!keepNoSamples_) return std::nullopt;
    auto it = recipes_.find(name);
    if (it == recipes_.end() || !it->second.seconds) return std::nullopt;
    return SoundSynth::SampleCount(sampleRate, *it->second.seconds);
}

bool SoundRecipes::Has(std::string_view name) const {
    return recipes_.find(name) != recipes_.end();
}

std::vector<std::string_view> SoundRecipes::Names() const {
    std::vector<std::string_view> names;
    names.reserve(recipes_.size());
    for (const auto& [name, entry] : recipes_) names.emplace_back(name);
    return names;
}

bool SoundRecipes::Synthesize(std::string_view name, int sampleRate,
                              std::vector<float>& out) const {
    auto it = recipes_.find(name);
    if (it == recipes_.end()) return false;
    out = it->second.recipe(sampleRate);
    return true;
}

std::shared_ptr<const std::vector<float>> SoundRecipes::Shared(std::string_view name,
                                                               int sampleRate) {
    FinishPrewarm();
    auto key = std::make_pair(std::string(name), sampleRate);
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    auto recipe = recipes_.find(name);
    if (recipe == recipes_.end()) return nullptr;
    auto samples = Make(recipe->second.recipe, sampleRate);
    made_.emplace(std::move(key), samples);
    return samples;
}

}  // namespace eng
