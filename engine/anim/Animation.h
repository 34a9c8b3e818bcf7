#pragma once
// Animation: a simple clip player. It holds a list of clips and plays one at
// a time, from its start, with no blending.
//
// Playback advances in the Update phase by the game time that passed since
// the previous advance (or since Play), so a clip of length L started at game
// time t ends in the frame whose time reaches t + L, whether Play was called
// before or after this component's Update in that frame, or in a physics step.
// Play writes the curves at time 0 at once; events fire only while advancing
// (an event at 0 in the first advance). Time does not pass while the
// component is disabled or its object inactive.
//
// Authored fields:
//   clip               the default clip, played by Play() and playAutomatically
//   clips              every clip Play(name) can find (the default one need not
//                      be listed again)
//   playAutomatically  plays the default clip from its start each time the
//                      component is enabled
//
// Trace: "anim_play" {object, clip} for each Play.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayback.h"
#include "engine/core/Component.h"

namespace eng {

class Animation final : public Component {
    LB_COMPONENT(Animation)

  public:
    AssetRef<AnimationClip> clip;
    std::vector<AssetRef<AnimationClip>> clips;
    bool playAutomatically = true;

    void Visit(FieldVisitor& v) override;

    // Plays the default clip (or the first listed one) from its start; false
    // when there is none.
    bool Play();
    // Plays the clip of that name from its start, also when it is the one
    // playing; false (with a warning) when no clip has that name.
    bool Play(std::string_view clipName);
    bool IsPlaying() const { return playing_; }
    bool IsPlaying(std::string_view clipName) const;
    // Back to the start of the playing clip; events at 0 fire again.
    void Rewind();
    // Stops and rewinds; the curves keep the values they were last given.
    void Stop();

    // The clip playing, or the last one played.
    const AnimationClip* CurrentClip() const { return playback_.Clip(); }
    // Seconds into the current clip.
    double Time() const { return playback_.Time(); }
    AnimationClip* GetClip(std::string_view clipName) const;
    // Lists a clip made in code.
    void AddClip(std::shared_ptr<AnimationClip> newClip);

    // Makes the room that binding any of its clips needs. Done when the
    // object comes in; the owner of one that first comes in mid-run (a panel
    // shown during play) can do it at load.
    void ReserveBindings();

    void OnEnable() override;
    void Update() override;

  private:
    void PlayClip(std::shared_ptr<AnimationClip> chosen);
    std::shared_ptr<AnimationClip> FindClip(std::string_view clipName) const;

    ClipPlayback playback_;
    double clock_ = 0;     // game time of the last advance
    uint32_t serial_ = 0;  // changes with every Play, Rewind and Stop
    bool playing_ = false;
};

}  // namespace eng
