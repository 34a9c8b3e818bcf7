/*
 * Plays and stops events and checks what the manager makes of them on its two audio sources. An
 * event passes its clip to the live manager, which picks a source by the event's kind. The music
 * source holds one clip at a time, and that held clip decides whether a play is ignored, replaces
 * another or can be stopped; effects overlap on the other source and share its volume. The manager
 * has to exist before an event is played. Results are read from the sources, the backend and the
 * engine trace, which keeps growing through a test.
 */
#include "services/audio/HyperAudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Trace.h"
#include "services/audio/HyperAudioEvent.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace longbar {
namespace {

using ClipType = HyperAudioEvent::ClipType;

// Each call makes a separate event, even for the same clip, so tests can show that the manager
// compares clips and not events. A null clip gives an event with nothing to play.
std::shared_ptr<HyperAudioEvent> MakeEvent(ClipType type, float volume,
                                           std::shared_ptr<eng::AudioClip> clip) {
    auto event = std::make_shared<HyperAudioEvent>();
    event->clipType = type;
    event->volume = volume;
    event->clip.SetAsset(std::move(clip));
    return event;
}

// A new fixture is built for each test, so the trace and the sources start fresh. The object and
// manager pointers do not own anything; the engine inside the rig does.
class HyperAudioManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        managerObject_ = rig_.engine.CreateGameObject("Audio");
        manager_ = managerObject_->AddComponent<HyperAudioManager>();
    }

    // Counts from the start of the test, so a test compares with an earlier count or expects the
    // running total.
    size_t Count(const char* kind) { return rig_.engine.GetTrace().Events(kind).size(); }
    eng::AudioSource& Music() { return *manager_->musicSource; }
    eng::AudioSource& Sfx() { return *manager_->sfxSource; }

    eng::test::AudioRig rig_;
    eng::GameObject* managerObject_ = nullptr;
    HyperAudioManager* manager_ = nullptr;
    // The lengths matter: half a second into this clip it is still playing, and after three
    // seconds it has played out.
    std::shared_ptr<eng::AudioClip> railClip_ = eng::AudioClip::Silent("rail_loop", 2.0f);
    std::shared_ptr<eng::AudioClip> lavaClip_ = eng::AudioClip::Silent("lava", 1.0f);
};

TEST_F(HyperAudioManagerTest, CreationMakesTheInstanceWithMusicThenSfxSourceAndSurvivesLoads) {
    EXPECT_EQ(HyperAudioManager::Instance(), manager_);
    std::vector<eng::AudioSource*> sources;
    managerObject_->GetComponents(sources);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], manager_->musicSource.Get());
    EXPECT_EQ(sources[1], manager_->sfxSource.Get());
    EXPECT_FALSE(Music().loop);
    EXPECT_FALSE(Sfx().loop);
    EXPECT_EQ(managerObject_->Scene(), rig_.engine.PersistentScene());

    MakeEvent(ClipType::music, 1, railClip_)->PlayClip();
    // The manager's object lives in the persistent scene, so unloading the active one takes
    // neither the instance nor the music with it.
    rig_.engine.UnloadScene(rig_.engine.ActiveScene());
    rig_.Run(0.1);
    EXPECT_EQ(HyperAudioManager::Instance(), manager_);
    EXPECT_TRUE(Music().IsPlaying());
}

// Holding the clip, playing or played out, a repeated play is ignored
// entirely: no restart, and the new volume is not taken.
TEST_F(HyperAudioManagerTest, MusicOfTheHeldClipDoesNotRestart) {
    // The source does not loop, so with a clip of 2 seconds the first wait stops in the middle and
    // the second lies past the end, where the clip is silent but still held.
    for (double wait : {0.5, 3.0}) {
        SCOPED_TRACE(wait);
        MakeEvent(ClipType::music, 0.5f, railClip_)->PlayClip();
        rig_.Run(wait);
        const double position = Music().PlaybackTime();
        const bool playing = Music().IsPlaying();
        const size_t plays = Count("audio_play");

        MakeEvent(ClipType::music, 0.9f, railClip_)->PlayClip();
        EXPECT_EQ(Count("audio_play"), plays);
        EXPECT_FLOAT_EQ(Music().volume, 0.5f);
        EXPECT_EQ(Music().IsPlaying(), playing);
        EXPECT_DOUBLE_EQ(Music().PlaybackTime(), position);
        // Lets go of the clip for the next pass, whose first play would otherwise be ignored as a
        // repeat.
        manager_->StopAudio(railClip_);
    }
}

TEST_F(HyperAudioManagerTest, SecondMusicClipCutsTheFirstWhoseStopThenDoesNothing) {
    auto rail = MakeEvent(ClipType::music, 0.5f, railClip_);
    auto lava = MakeEvent(ClipType::music, 0.6f, lavaClip_);
    rail->PlayClip();
    rig_.Run(0.2);
    lava->PlayClip();
    EXPECT_EQ(Music().Clip(), lavaClip_.get());
    EXPECT_FLOAT_EQ(Music().volume, 0.6f);
    EXPECT_EQ(Music().VoiceCount(), 1u);
    // Cutting the first clip is itself traced as a stop. The late stop of the rail event below
    // must leave this count at 1.
    ASSERT_EQ(Count("audio_stop"), 1u);
    EXPECT_EQ(rig_.engine.GetTrace().Events("audio_stop")[0]["clip"], "rail_loop");

    rail->StopClip();
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip(), lavaClip_.get());
    EXPECT_EQ(Count("audio_stop"), 1u);
}

TEST_F(HyperAudioManagerTest, StopThenPlayRestartsFromTheBeginning) {
    auto rail = MakeEvent(ClipType::music, 0.5f, railClip_);
    rail->PlayClip();
    rig_.Run(0.5);
    rail->StopClip();
    EXPECT_FALSE(Music().IsPlaying());
    // Stopping also releases the clip. Were it still held, the next play would count as a repeat
    // and be ignored.
    EXPECT_EQ(Music().Clip(), nullptr);

    rail->PlayClip();
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_DOUBLE_EQ(Music().PlaybackTime(), 0.0);
    EXPECT_EQ(Count("audio_play"), 2u);
}

TEST_F(HyperAudioManagerTest, SfxVolumeAppliesToEffectsStillSounding) {
    auto loud = MakeEvent(ClipType::sfx, 1.0f, eng::AudioClip::Silent("finish", 1.0f));
    auto quiet = MakeEvent(ClipType::sfx, 0.2f, eng::AudioClip::Silent("gem", 0.5f));
    loud->PlayClip();
    // Taken before the second effect starts, because LastStarted would then name the other voice.
    const eng::VoiceId loudVoice = rig_.backend->LastStarted();
    rig_.Run(0.1);
    quiet->PlayClip();
    rig_.Run(eng::test::AudioRig::kFrame);

    EXPECT_EQ(Sfx().VoiceCount(), 2u);
    EXPECT_FLOAT_EQ(Sfx().volume, 0.2f);
    // The first effect began at volume 1.0 and drops to 0.2 because both voices sound through one
    // source, whose volume the later event has set.
    EXPECT_FLOAT_EQ(rig_.backend->Gain(loudVoice), 0.2f);
    const auto plays = rig_.engine.GetTrace().Events("audio_play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[1]["volume"].get<float>(), 0.2f);
    EXPECT_EQ(plays[1]["oneShot"], true);
}

// A sound effect cannot be stopped, and neither can music the source no
// longer holds: both stops leave everything sounding.
TEST_F(HyperAudioManagerTest, StopOfAnEventNotHeldByTheMusicSourceDoesNothing) {
    auto land = MakeEvent(ClipType::sfx, 0.8f, eng::AudioClip::Silent("land", 0.3f));
    auto lava = MakeEvent(ClipType::music, 0.6f, lavaClip_);
    land->PlayClip();
    lava->PlayClip();
    land->StopClip();
    MakeEvent(ClipType::music, 1, railClip_)->StopClip();

    EXPECT_TRUE(Sfx().IsPlaying());
    EXPECT_TRUE(Music().IsPlaying());
    EXPECT_EQ(Count("audio_stop"), 0u);
}

TEST_F(HyperAudioManagerTest, EmptyClipOrUnknownTypeStartsNothing) {
    MakeEvent(ClipType::music, 1, railClip_)->PlayClip();
    // An empty music event is not simply ignored: it still takes over the source, so the rail clip
    // falls silent and the source is left with no clip. The one audio_play counted is that of the
    // first event.
    MakeEvent(ClipType::music, 1, nullptr)->PlayClip();
    EXPECT_FALSE(Music().IsPlaying());
    EXPECT_EQ(Music().Clip(), nullptr);
    MakeEvent(ClipType::sfx, 1, nullptr)->PlayClip();
    EXPECT_EQ(Count("audio_play"), 1u);

    // A value outside the two kinds belongs to no source: nothing starts, and a single error is
    // logged.
    MakeEvent(static_cast<ClipType>(2), 1, lavaClip_)->PlayClip();
    EXPECT_EQ(Count("audio_play"), 1u);
    const auto logs = rig_.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
    EXPECT_EQ(logs[0]["text"], ">>> ERROR : clip type has NO audioSource");
}

TEST_F(HyperAudioManagerTest, ASecondManagerDestroysItsOwnObject) {
    auto rail = MakeEvent(ClipType::music, 0.5f, railClip_);
    rail->PlayClip();

    const int level = rig_.engine.CreateScene("Level_2_City", 2);
    rig_.engine.SetActiveScene(level);
    eng::GameObject* second = rig_.engine.CreateGameObject("Audio");
    second->AddComponent<HyperAudioManager>();
    // The second manager creates no sources, and this can be seen even before the frame in which
    // its object goes.
    EXPECT_EQ(second->GetComponent<eng::AudioSource>(), nullptr);
    // A Ref turns false once its object is destroyed, while the raw pointer would dangle after the
    // next frame.
    eng::Ref<eng::GameObject> secondRef = second;
    rig_.Run(eng::test::AudioRig::kFrame);

    EXPECT_FALSE(secondRef);
    EXPECT_EQ(HyperAudioManager::Instance(), manager_);
    EXPECT_TRUE(Music().IsPlaying());
    MakeEvent(ClipType::sfx, 1, lavaClip_)->PlayClip();
    EXPECT_TRUE(Sfx().IsPlaying());
}

// A plain TEST, since the fixture would create a manager. Three calls on the event leave one
// warning between them.
TEST(HyperAudioEventWithoutManager, WarnsOnceAndPlaysNothing) {
    eng::test::AudioRig rig;
    auto event = MakeEvent(ClipType::music, 1, eng::AudioClip::Silent("rail_loop", 1));
    ASSERT_EQ(HyperAudioManager::Instance(), nullptr);
    event->PlayClip();
    event->StopClip();
    event->PlayClip();
    EXPECT_EQ(rig.engine.GetTrace().Events("audio_play").size(), 0u);
    const auto logs = rig.engine.GetTrace().Events("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "warning");
}

}  // namespace
}  // namespace longbar
