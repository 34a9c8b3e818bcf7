// Runs on any machine: with a device the voices go through OpenAL, without
// one the backend says so once and stays silent.

#include "engine/audio/openal/OpenAlBackend.h"

#include <gtest/gtest.h>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Trace.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace eng::test {
namespace {

std::shared_ptr<AudioClip> Tone(const char* name, float seconds, float hz) {
    SoundSynth s(AudioClip::kDefaultFrequency, seconds);
    s.Tone(0, seconds, hz, hz, Wave::Triangle, 0.5f, {});
    return AudioClip::FromSamples(name, s.Finish(0.5f));
}

TEST(OpenAlBackend, PlaysThroughSourcesOrFallsBackSilently) {
    AudioRig rig(false);
    auto owned = std::make_unique<OpenAlBackend>();
    OpenAlBackend* backend = owned.get();
    AudioSystem audio(rig.engine, std::move(owned));

    const auto logs = rig.engine.GetTrace().Events("log");
    if (!backend->HasDevice()) {
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0]["level"], "info");
    } else {
        EXPECT_TRUE(logs.empty());
    }

    AudioSource* source = rig.Speaker();
    source->SetClip(Tone("hum", 4.0f, 95));
    source->Play();
    source->PlayOneShot(Tone("tick", 0.06f, 1800));
    source->PlayOneShot(AudioClip::Silent("nothing", 0.5f));
    EXPECT_EQ(backend->BusyVoiceCount(), backend->HasDevice() ? 2u : 0u);
    source->volume = 0.3f;
    source->Pause();
    source->UnPause();
    rig.Run(0.2);
    // The click is over in game time; the hum goes on until stopped.
    EXPECT_EQ(source->VoiceCount(), 2u);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_EQ(backend->BusyVoiceCount(), 0u);
}

}  // namespace
}  // namespace eng::test
