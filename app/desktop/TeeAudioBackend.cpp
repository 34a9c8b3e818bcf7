/*
 * Sends each voice call to two backends: the silent one, whose ids the caller holds, and the
 * device's, which has ids of its own. Start pairs the two ids in a table, and later calls look up
 * the device's id there. Stop and Release drop the pair, while SetPaused and SetParams keep it.
 */
#include "app/desktop/TeeAudioBackend.h"

#include <algorithm>

namespace longbar {

namespace {
// More than the device plays at once: a steady game never grows the table.
constexpr size_t kVoicesAhead = 64;
}  // namespace

// The silent backend begins without a trace, so `traced_` is never null, even before TraceTo
// replaces it.
TeeAudioBackend::TeeAudioBackend(std::unique_ptr<eng::AudioBackend> output)
    : output_(std::move(output)),
      traced_(std::make_unique<eng::SilentAudioBackend>(nullptr, false)) {
    voices_.reserve(kVoicesAhead);
}

void TeeAudioBackend::TraceTo(eng::Trace& trace) {
    traced_ = std::make_unique<eng::SilentAudioBackend>(&trace, false);
}

eng::VoiceId TeeAudioBackend::Start(const eng::VoiceStart& start) {
    const eng::VoiceId voice = traced_->Start(start);
    // A device id of 0 means no voice was started there. No pair is stored, and later calls for
    // this voice reach only the silent backend.
    if (const eng::VoiceId out = output_->Start(start)) voices_.emplace_back(voice, out);
    return voice;
}

eng::VoiceId TeeAudioBackend::Output(eng::VoiceId voice) const {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const auto& v) { return v.first == voice; });
    return it == voices_.end() ? 0 : it->second;
}

// Fills the gap with the last pair instead of shifting the rest, so the table's order means
// nothing.
eng::VoiceId TeeAudioBackend::Take(eng::VoiceId voice) {
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [voice](const auto& v) { return v.first == voice; });
    if (it == voices_.end()) return 0;
    const eng::VoiceId out = it->second;
    *it = voices_.back();
    voices_.pop_back();
    return out;
}

void TeeAudioBackend::Stop(eng::VoiceId voice) {
    traced_->Stop(voice);
    // With the pair gone, a second Stop or a later Release no longer reaches the device.
    if (const eng::VoiceId out = Take(voice)) output_->Stop(out);
}

void TeeAudioBackend::Release(eng::VoiceId voice) {
    traced_->Release(voice);
    if (const eng::VoiceId out = Take(voice)) output_->Release(out);
}

void TeeAudioBackend::SetPaused(eng::VoiceId voice, bool paused) {
    traced_->SetPaused(voice, paused);
    if (const eng::VoiceId out = Output(voice)) output_->SetPaused(out, paused);
}

void TeeAudioBackend::SetParams(eng::VoiceId voice, float gain, float pitch) {
    traced_->SetParams(voice, gain, pitch);
    if (const eng::VoiceId out = Output(voice)) output_->SetParams(out, gain, pitch);
}

}  // namespace longbar
