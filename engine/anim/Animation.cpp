/*
 * Plays one clip at a time on its object. Both Play overloads choose a clip and pass it to
 * PlayClip, which starts playback_ and writes the curves at once; Update then advances it by the
 * game time since clock_. Starting, rewinding and stopping raise serial_, which Update hands to
 * Advance, and playing_ decides whether Update does anything.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng {

namespace {

std::shared_ptr<AnimationClip> ClipOf(const AssetRef<AnimationClip>& ref) {
    // AssetRef only ever holds an AnimationClip (it checks on assignment).
    return std::static_pointer_cast<AnimationClip>(ref.GetAsset());
}

}  // namespace

void Animation::Visit(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("clips", clips);
    v.Field("playAutomatically", playAutomatically);
}

std::shared_ptr<AnimationClip> Animation::FindClip(std::string_view clipName) const {
    // The default clip wins over a listed one of the same name.
    if (clip && clip->name == clipName) return ClipOf(clip);
    for (const auto& ref : clips) {
        if (ref && ref->name == clipName) return ClipOf(ref);
    }
    return nullptr;
}

AnimationClip* Animation::GetClip(std::string_view clipName) const {
    return FindClip(clipName).get();
}

void Animation::AddClip(std::shared_ptr<AnimationClip> newClip) {
    if (!newClip) return;
    clips.emplace_back();
    clips.back().SetAsset(std::move(newClip));
}

bool Animation::Play() {
    if (clip) {
        PlayClip(ClipOf(clip));
        return true;
    }
    for (const auto& ref : clips) {
        if (ref) {
            PlayClip(ClipOf(ref));
            return true;
        }
    }
    return false;
}

bool Animation::Play(std::string_view clipName) {
    std::shared_ptr<AnimationClip> found = FindClip(clipName);
    if (!found) {
        Log::Warning("The animation '" + std::string(clipName) + "' on '" + gameObject().name +
                     "' could not be played because no clip has that name");
        return false;
    }
    PlayClip(std::move(found));
    return true;
}

void Animation::PlayClip(std::shared_ptr<AnimationClip> chosen) {
    ++serial_;
    Engine& e = engine();
    Trace& trace = e.GetTrace();
    if (trace.Enabled()) trace.Emit("anim_play", "object", gameObject().name, "clip", chosen->name);
    // Read before the move below, as function arguments have no fixed order and chosen could be
    // empty by then.
    const bool loop = chosen->loop;
    playback_.Start(std::move(chosen), *this, loop);
    playing_ = true;
    // Update leaves clock_ behind while nothing plays, so it is set here: a Play at 10 s and an
    // Update at 10.02 s advance by 0.02 s.
    clock_ = e.Clock().time;
    playback_.Sample();
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ && playback_.Clip() && playback_.Clip()->name == clipName;
}

void Animation::Rewind() {
    ++serial_;
    playback_.Rewind();
    clock_ = engine().Clock().time;
    if (playing_) playback_.Sample();
}

void Animation::Stop() {
    ++serial_;
    playing_ = false;
    playback_.Rewind();
}

void Animation::ReserveBindings() {
    // One clip plays at a time, so the largest count is enough: clips of 3, 8 and 5 curves need
    // room for 8.
    size_t curves = clip ? clip->curves.size() : 0;
    for (const auto& ref : clips) {
        if (ref) curves = std::max(curves, ref->curves.size());
    }
    playback_.Reserve(curves);
}

void Animation::OnEnable() {
    // Bindings are made when a clip starts, often mid-run (a pickup's glow):
    // their room is made here, while the object comes in.
    ReserveBindings();
    clock_ = engine().Clock().time;
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!playing_) return;
    const double now = engine().Clock().time;
    const double dt = now - clock_;
    clock_ = now;
    switch (playback_.Advance(dt, serial_)) {
        case ClipPlayback::Step::Ended:
            playing_ = false;
            break;
        case ClipPlayback::Step::Playing:
        // An event fired in Advance may have called Play or Stop, which already set playing_;
        // clearing it here would halt a clip just started.
        case ClipPlayback::Step::Interrupted:
            break;
    }
}

}  // namespace eng
