/*
 * Checks that sound sources keep time by the game clock and that what they do reaches the backend
 * and the trace. A rig steps the engine by a given number of seconds, with or without an audio
 * system, and sources are driven through Play, PlayOneShot, Pause and Stop. A source knows by
 * itself when a clip has ended; the backend is asked which voices live, at what gain and pitch,
 * and what was cut. Volume, pitch and mute are plain fields, so a change reaches voices that
 * already sound only once a frame has run.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace eng::test {
namespace {

// The two times bracket the expected end, length divided by pitch, so the check does not depend on
// the exact frame in which playback stops.
struct TimingCase {
    const char* name;
    float length;
    float pitch;
    bool loop;
    double stillPlayingAt;  // seconds after Play
    double stoppedAt;       // seconds after Play; < 0: never within the run
};

// Playback runs on game time, with or without a system to hear it.
TEST(AudioSourceTiming, EndsAfterItsLengthInGameTime) {
    // At pitch 2 the 0.5 s clip ends after 0.25 s, between 0.2 and 0.3; at pitch 0.5 it ends after
    // 1 s, between 0.95 and 1.05. Pitch 0 makes no progress, so that source counts as playing for
    // as long as it is watched.
    const TimingCase cases[] = {
        {"plain", 0.5f, 1.0f, false, 0.45, 0.55},
        {"double pitch", 0.5f, 2.0f, false, 0.2, 0.3},
        {"half pitch", 0.5f, 0.5f, false, 0.95, 1.05},
        {"looping", 0.5f, 1.0f, true, 2.0, -1},
        {"held by pitch 0", 0.5f, 0.0f, false, 3.0, -1},
    };
    for (bool withSystem : {true, false}) {
        for (const TimingCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withSystem ? " (system)" : " (no system)"));
            AudioRig rig(withSystem);
            AudioSource* source = rig.Speaker();
            source->SetClip(AudioClip::Silent("tone", c.length));
            source->pitch = c.pitch;
            source->loop = c.loop;
            source->Play();
            EXPECT_TRUE(source->IsPlaying());
            rig.Run(c.stillPlayingAt);
            EXPECT_TRUE(source->IsPlaying());
            if (c.stoppedAt >= 0) {
                // Run adds to the time already passed, so only the difference is run here.
                rig.Run(c.stoppedAt - c.stillPlayingAt);
                EXPECT_FALSE(source->IsPlaying());
                EXPECT_EQ(source->VoiceCount(), 0u);
                // The backend and the system are looked at only in the runs that were built with
                // one.
                if (withSystem) {
                    EXPECT_EQ(rig.backend->LiveVoiceCount(), 0u);
                    EXPECT_EQ(rig.audio->ActiveSourceCount(), 0u);
                }
            }
        }
    }
}

TEST(AudioSourceTiming, ClipWithoutLengthOrNoClipNeverPlays) {
    AudioRig rig;
    AudioSource* source = rig.Speaker();
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(AudioClip::Silent("empty", 0));
    // Looping must not rescue a clip of length 0, which would otherwise repeat without end and
    // never move forward.
    source->loop = true;
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    rig.Run(0.1);
    EXPECT_EQ(rig.audio->ActiveSourceCount(), 0u);
}

TEST(AudioSourceTiming, PauseHoldsThePosition) {
    AudioRig rig;
    AudioSource* source = rig.Speaker();
    source->SetClip(AudioClip::Silent("tone", 1.0f));
    source->Play();
    rig.Run(0.3);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(rig.backend->Paused(rig.backend->LastStarted()));
    // Twice the length of the clip, so a pause that let time run on would end playback here.
    rig.Run(2.0);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->PlaybackTime(), 0.3, 1e-6);
    // 0.3 + 0.65 = 0.95 s is still inside the 1 s clip; the next 0.1 s takes it past the end.
    rig.Run(0.65);
    EXPECT_TRUE(source->IsPlaying());
    rig.Run(0.1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSourceVoices, PlayRestartsAndCutsOnlyItsOwnClip) {
    AudioRig rig;
    AudioSource* source = rig.Speaker();
    source->SetClip(AudioClip::Silent("music", 2.0f));
    // Started before the clip so that the second Play has a voice of the same source that it must
    // leave alone.
    source->PlayOneShot(AudioClip::Silent("shot", 1.0f));
    source->Play();
    rig.Run(0.5);
    source->Play();
    EXPECT_NEAR(source->PlaybackTime(), 0.0, 1e-9);
    // The restarted music and the one-shot, which has half a second left.
    EXPECT_EQ(source->VoiceCount(), 2u);
    ASSERT_EQ(rig.backend->Stops().size(), 1u);
    EXPECT_EQ(rig.backend->Stops()[0].clip, "music");

    // Stop cuts everything, one-shots included; a second Stop has nothing to cut.
    source->Stop();
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // One cut from the restart plus two from the first Stop, for the music and the shot.
    EXPECT_EQ(rig.backend->Stops().size(), 3u);
    EXPECT_EQ(rig.backend->LiveVoiceCount(), 0u);
}

TEST(AudioSourceVoices, VolumeAndMuteApplyToEveryVoiceStillSounding) {
    AudioRig rig;
    AudioSource* source = rig.Speaker();
    source->PlayOneShot(AudioClip::Silent("long", 1.0f));
    const VoiceId longVoice = rig.backend->LastStarted();
    source->PlayOneShot(AudioClip::Silent("short", 0.3f), 0.5f);
    const VoiceId shortVoice = rig.backend->LastStarted();
    EXPECT_EQ(source->VoiceCount(), 2u);

    // A one-shot keeps its own scale and is multiplied by the source's current volume: 0.2 * 1 for
    // the long one and 0.2 * 0.5 = 0.1 for the short one.
    source->volume = 0.2f;
    rig.Run(AudioRig::kFrame);
    EXPECT_FLOAT_EQ(rig.backend->Gain(longVoice), 0.2f);
    EXPECT_FLOAT_EQ(rig.backend->Gain(shortVoice), 0.1f);

    source->mute = true;
    source->pitch = 1.5f;
    rig.Run(AudioRig::kFrame);
    EXPECT_FLOAT_EQ(rig.backend->Gain(longVoice), 0.0f);
    EXPECT_FLOAT_EQ(rig.backend->Pitch(longVoice), 1.5f);

    // The short one ends (0.3 s at pitch 1.5 is 0.2 s), the long one goes on.
    rig.Run(0.25);
    EXPECT_EQ(source->VoiceCount(), 1u);
    // The source has no clip of its own and is muted, yet a one-shot that is still running makes
    // it count as playing.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(rig.backend->LiveVoiceCount(), 1u);
}

TEST(AudioSourceTrace, PlaysAndCutsAreTracedNaturalEndsAreNot) {
    AudioRig rig;
    AudioSource* source = rig.Speaker("Jukebox");
    source->SetClip(AudioClip::Silent("hum", 0.5f));
    source->volume = 0.5f;
    source->loop = true;
    source->Play();
    source->PlayOneShot(AudioClip::Silent("blip", 0.1f), 0.5f);
    // Long enough for the 0.1 s blip to end by itself while the looping hum goes on.
    rig.Run(0.2);
    source->Stop();

    const auto plays = rig.engine.GetTrace().Events("audio_play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0]["source"], "Jukebox");
    EXPECT_EQ(plays[0]["clip"], "hum");
    EXPECT_FLOAT_EQ(plays[0]["volume"].get<float>(), 0.5f);
    EXPECT_EQ(plays[0]["loop"], true);
    EXPECT_EQ(plays[0]["oneShot"], false);
    EXPECT_EQ(plays[1]["clip"], "blip");
    // The traced volume is the product of the source's volume and the one-shot's scale, 0.5 * 0.5.
    EXPECT_FLOAT_EQ(plays[1]["volume"].get<float>(), 0.25f);
    EXPECT_EQ(plays[1]["oneShot"], true);

    // The blip ended on its own before the Stop: only the hum was cut.
    const auto stops = rig.engine.GetTrace().Events("audio_stop");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["source"], "Jukebox");
    EXPECT_EQ(stops[0]["clip"], "hum");
}

// A voice started after others finished takes over their storage: it must
// carry nothing of theirs, and their ids must stay unknown.
TEST(SilentAudioBackend, AVoiceAfterFinishedOnesCarriesNothingOfTheirs) {
    Engine engine(QuietConfig());
    engine.GetTrace().Capture(true);
    SilentAudioBackend backend(&engine.GetTrace(), false);
    GameObject* longNamed = engine.CreateGameObject("a speaker with a name past the short buffer");
    GameObject* shortNamed = engine.CreateGameObject("b");
    AudioSource* first = longNamed->AddComponent<AudioSource>();
    AudioSource* second = shortNamed->AddComponent<AudioSource>();

    VoiceStart start;
    start.source = first;
    start.clip = AudioClip::Silent("a clip with a name past the short buffer", 1);
    start.gain = 0.25f;
    start.pitch = 2;
    // Two voices are finished in different ways, one stopped while paused and one released, each
    // with a gain and pitch unlike those of the voice that follows. Any leftover would show in the
    // checks on it.
    const VoiceId paused = backend.Start(start);
    backend.SetPaused(paused, true);
    backend.Stop(paused);
    const VoiceId released = backend.Start(start);
    backend.Release(released);

    start.source = second;
    start.clip = AudioClip::Silent("c", 1);
    start.gain = 1;
    start.pitch = 1;
    const VoiceId fresh = backend.Start(start);
    EXPECT_EQ(backend.LiveVoiceCount(), 1u);
    EXPECT_FALSE(backend.Paused(fresh));
    EXPECT_FLOAT_EQ(backend.Gain(fresh), 1);
    EXPECT_FLOAT_EQ(backend.Pitch(fresh), 1);
    for (VoiceId gone : {paused, released}) {
        // -1 is the answer for an id the backend no longer knows; a real gain of 0 would look like
        // a muted voice.
        EXPECT_FLOAT_EQ(backend.Gain(gone), -1) << gone;
        backend.Stop(gone);  // an old id cuts nothing
    }
    EXPECT_EQ(backend.LiveVoiceCount(), 1u);
    backend.Stop(fresh);
    const auto stops = engine.GetTrace().Events("audio_stop");
    // The stopped voice and the fresh one. Release is not traced as a cut, and neither are the
    // stops on old ids.
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[1]["source"], "b");
    EXPECT_EQ(stops[1]["clip"], "c");
    EXPECT_EQ(backend.LiveVoiceCount(), 0u);
}

TEST(AudioSourceLifecycle, PlayOnAwakeDeactivationAndDestroy) {
    AudioRig rig;
    // Created detached so that the clip can be set before the object goes live. Going live is what
    // starts playback, without a call to Play.
    GameObject* object = rig.engine.CreateDetached("Radio");
    auto* source = object->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Silent("song", 5.0f));
    rig.engine.MakeLive(*object);
    EXPECT_TRUE(source->IsPlaying());

    rig.Run(1.0);
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    // Deactivating an object cuts its voice, which is traced like a Stop.
    EXPECT_EQ(rig.engine.GetTrace().Events("audio_stop").size(), 1u);

    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    // Reactivation starts the song afresh; it does not resume at the 1 s reached before.
    EXPECT_NEAR(source->PlaybackTime(), 0.0, 1e-9);

    rig.engine.Destroy(object);
    // The checks on voices and sources come after a frame has run, and by then the destroyed
    // source must have cut its voice and left the system.
    rig.Run(AudioRig::kFrame);
    EXPECT_EQ(rig.backend->LiveVoiceCount(), 0u);
    EXPECT_EQ(rig.audio->ActiveSourceCount(), 0u);
    EXPECT_EQ(rig.engine.GetTrace().Events("audio_stop").size(), 2u);
}

TEST(AudioSourceLifecycle, SourcesOutliveTheirSystem) {
    AudioRig rig;
    AudioSource* source = rig.Speaker();
    source->SetClip(AudioClip::Silent("song", 1.0f));
    source->Play();
    // Destroys the system while the source is playing. The source must go on by game time alone,
    // and the Stop and Play that follow must work with no system left.
    rig.audio.reset();
    rig.Run(0.5);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    source->Play();
    rig.Run(1.1);
    EXPECT_FALSE(source->IsPlaying());
}

}  // namespace
}  // namespace eng::test
