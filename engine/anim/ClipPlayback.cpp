/*
 * Drives the fields of an object and its children from a clip's curves and fires the clip's
 * events. Start resolves the curves into targets once, so that Sample can write values without
 * looking up paths or components again; Advance moves the time, samples, then fires the events
 * passed on the way. Targets point into the clip, so targets_ is rebuilt or cleared whenever clip_
 * changes. Events may restart or clear this playback while Advance is still running; the caller's
 * serial number reveals that a new state or clip took over.
 */
#include "engine/anim/ClipPlayback.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

// Position and colour letters share indices, so ".r" and ".x" name the same element.
int8_t ElementIndex(char c) {
    switch (c) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
    }
}

// "color.a" -> ("color", 3); "fillAmount" -> ("fillAmount", -1).
void SplitField(std::string_view field, std::string_view& base, int8_t& element) {
    base = field;
    element = -1;
    // A suffix counts only if exactly one letter follows the last dot: in "color.a" the dot is at
    // 5 and the size is 7. Otherwise, or with an unknown letter, the whole text remains the field
    // name.
    const size_t dot = field.rfind('.');
    if (dot == std::string_view::npos || dot + 2 != field.size()) return;
    const int8_t e = ElementIndex(field[dot + 1]);
    if (e < 0) return;
    base = field.substr(0, dot);
    element = e;
}

// Writes one named field of a component through its Visit, and nothing else.
// With `write` false it only reports whether the field exists in a form a
// float can drive.
class FieldWriter final : public FieldVisitor {
  public:
    // Keeps a view of the name, not a copy, so the text must outlive the writer.
    FieldWriter(std::string_view field, int8_t element, float value, bool write)
        : field_(field), element_(element), value_(value), write_(write) {}
    bool Found() const { return found_; }

    void Field(std::string_view name, bool& v) override {
        // The same 0.5 threshold that Apply uses for a GameObject's active flag.
        if (Scalar(name) && write_) v = value_ >= 0.5f;
    }
    void Field(std::string_view name, int& v) override {
        // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (Scalar(name) && write_) v = static_cast<int>(std::lround(value_));
    }
    void Field(std::string_view name, float& v) override {
        if (Scalar(name) && write_) v = value_;
    }
    void Field(std::string_view name, double& v) override {
        if (Scalar(name) && write_) v = value_;
    }
    // Kinds a float cannot drive are ignored without setting found_, so BindCurve reports the
    // curve as not bound.
    void Field(std::string_view, std::string&) override {}
    void Field(std::string_view name, Vec2& v) override { Element(name, &v.x, 2); }
    void Field(std::string_view name, Vec3& v) override { Element(name, &v.x, 3); }
    void Field(std::string_view name, Vec4& v) override { Element(name, &v.x, 4); }
    void Field(std::string_view name, Color& v) override {
        if (name != field_ || element_ < 0) return;
        found_ = true;
        if (!write_) return;
        // Goes through the named channels, so it does not depend on their order in memory.
        // element_ is at most 3, as ElementIndex returns nothing higher.
        float* channels[4] = {&v.r, &v.g, &v.b, &v.a};
        *channels[element_] = value_;
    }
    void RefField(std::string_view, RefBase&, const RefKind&) override {}
    void AssetField(std::string_view, AssetRefBase&) override {}
    void ListField(std::string_view, ListAccess&) override {}
    void RecordField(std::string_view, RecordAccess&) override {}

  private:
    bool Scalar(std::string_view name) {
        // A plain number has no elements: "speed.x" does not match a float called speed.
        if (name != field_ || element_ >= 0) return false;
        found_ = true;
        return true;
    }
    void Element(std::string_view name, float* first, int count) {
        // Refuses a letter the vector lacks, such as ".z" on a Vec2, where index 2 is not below
        // the count of 2.
        if (name != field_ || element_ < 0 || element_ >= count) return;
        found_ = true;
        if (write_) first[element_] = value_;
    }

    std::string_view field_;
    int8_t element_;
    float value_;
    bool write_;
    bool found_ = false;
};

// Returns the first component of that type, so a curve cannot reach a second one on the same
// object. The pointer is borrowed from the object.
Component* FindComponent(GameObject& object, std::string_view typeName) {
    for (const auto& c : object.Components()) {
        if (c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

}  // namespace

// Writes nothing to the object yet; the caller samples when it wants the first pose. A null clip
// is accepted and leaves no targets.
void ClipPlayback::Start(std::shared_ptr<AnimationClip> clip, Component& owner, bool loop) {
    clip_ = std::move(clip);
    owner_ = &owner;
    loop_ = loop;
    time_ = 0;
    atStart_ = true;
    targets_.clear();
    eulers_.clear();
    if (!clip_) return;
    for (const CurveBinding& binding : clip_->curves) BindCurve(binding, owner.gameObject());
}

// owner_ stays set on purpose: an event may call this while FireEvents is running, which reads
// owner_ again after the call.
void ClipPlayback::Clear() {
    clip_.reset();
    targets_.clear();
    eulers_.clear();
    time_ = 0;
    atStart_ = true;
}

// Keeps the bindings and the stored angles. The object does not change until the next Sample or
// Advance.
void ClipPlayback::Rewind() {
    time_ = 0;
    atStart_ = true;
}

// A curve that cannot be bound is reported and skipped; the others still play. The binding must
// belong to clip_, because the target keeps a pointer to its curve and a view of its field name.
void ClipPlayback::BindCurve(const CurveBinding& binding, GameObject& root) {
    auto complain = [&](const std::string& why) {
        Log::Warning("Animation clip '" + clip_->name + "' on '" + root.name + "': curve " +
                     (binding.path.empty() ? std::string() : binding.path + "/") +
                     binding.component + "." + binding.field + " is not bound: " + why);
    };
    GameObject* object = &root;
    if (!binding.path.empty()) {
        Transform* t = root.transform().Find(binding.path);
        if (!t) return complain("no child at that path");
        object = &t->gameObject();
    }
    Target target;
    target.curve = &binding.curve;
    SplitField(binding.field, target.field, target.element);

    if (binding.component == "GameObject") {
        // Compares the whole field, so a suffix such as "active.x" is refused too.
        if (binding.field != "active") return complain("a GameObject only animates 'active'");
        target.kind = TargetKind::Active;
        target.object.Reset(object);
        targets_.push_back(std::move(target));
        return;
    }
    if (binding.component.empty() || binding.component == "Transform") {
        const std::string_view base = target.field;
        // A rotation is a quaternion with elements up to w at index 3; the other three stop at z,
        // so "localPosition.w" is refused.
        const int maxElement = base == "localRotation" ? 3 : 2;
        if (base == "localPosition") {
            target.kind = TargetKind::LocalPosition;
        } else if (base == "localScale") {
            target.kind = TargetKind::LocalScale;
        } else if (base == "localEulerAngles") {
            target.kind = TargetKind::LocalEuler;
        } else if (base == "localRotation") {
            target.kind = TargetKind::LocalRotation;
        } else {
            return complain(
                "Transform animates localPosition, localScale, localEulerAngles "
                "and localRotation");
        }
        if (target.element < 0 || target.element > maxElement) {
            return complain("name one element, such as '" + std::string(base) + ".x'");
        }
        Transform& transform = object->transform();
        if (target.kind == TargetKind::LocalEuler) {
            // One angle set is kept per transform for the whole playback:
            // reading angles back from the rotation may give an equivalent
            // but different triple, which would jump when one angle moves.
            uint32_t slot = 0;
            while (slot < eulers_.size() && eulers_[slot].transform != &transform) ++slot;
            // Starts from the present angles, so those without a curve keep the value they had at
            // Start. The target stores a slot number because push_back may move the entries.
            if (slot == eulers_.size())
                eulers_.push_back({&transform, transform.LocalEulerAngles()});
            target.eulerSlot = slot;
        }
        target.object.Reset(&transform);
        targets_.push_back(std::move(target));
        return;
    }
    Component* component = FindComponent(*object, binding.component);
    if (!component) return complain("the object has no such component");
    // A dry run: it finds out whether the field can be driven without touching the component.
    FieldWriter probe(target.field, target.element, 0, false);
    component->Visit(probe);
    if (!probe.Found()) return complain("no float, int, bool, vector or colour field of that name");
    target.kind = TargetKind::Field;
    target.object.Reset(component);
    targets_.push_back(std::move(target));
}

void ClipPlayback::Apply(Target& target, float value) {
    Object* object = target.object.GetObject();
    // The object may no longer be there; its curves are then skipped while the rest go on.
    if (!object) return;
    if (target.kind == TargetKind::Active) {
        auto* o = static_cast<GameObject*>(object);
        const bool active = value >= 0.5f;
        // Calls SetActive only on a change, not on every sample.
        if (o->ActiveSelf() != active) o->SetActive(active);
        return;
    }
    if (target.kind == TargetKind::Field) {
        FieldWriter writer(target.field, target.element, value, true);
        static_cast<Component*>(object)->Visit(writer);
        return;
    }
    auto* t = static_cast<Transform*>(object);
    switch (target.kind) {
        case TargetKind::LocalPosition: {
            // Reads the current vector back first, so elements without a curve keep whatever other
            // code gave them.
            Vec3 p = t->LocalPosition();
            p[target.element] = value;
            t->SetLocalPosition(p);
            break;
        }
        case TargetKind::LocalScale: {
            Vec3 s = t->LocalScale();
            s[target.element] = value;
            t->SetLocalScale(s);
            break;
        }
        case TargetKind::LocalEuler: {
            Vec3& degrees = eulers_[target.eulerSlot].degrees;
            // Unlike position and scale, the other two angles come from the stored set, so
            // rotations made by other code are overwritten.
            degrees[target.element] = value;
            t->SetLocalEulerAngles(degrees);
            break;
        }
        case TargetKind::LocalRotation: {
            Quat q = t->LocalRotation();
            // glm stores quaternions as (x, y, z, w) in memory order.
            q[target.element] = value;
            const float len = glm::length(q);
            // Scaled back to unit length, as a rotation needs. A length near zero cannot be
            // divided by, so the old rotation stays.
            if (len > 1e-6f) t->SetLocalRotation(q / len);
            break;
        }
        default:
            break;
    }
}

// Targets are applied in the clip's curve order; if two drive the same element, the later one
// wins.
void ClipPlayback::Sample() {
    const float t = static_cast<float>(time_);
    for (Target& target : targets_) Apply(target, target.curve->Evaluate(t));
}

// Fires events after from and up to and including to, with a small tolerance at both ends. Going
// from 0.2 to 0.5, an event at 0.5 fires now and is skipped by the next step, which begins there.
// includeFrom admits the start as well, for a fresh clip or a new round. serial is a reference, so
// a change made by a receiver shows up against the expected copy.
bool ClipPlayback::FireEvents(const AnimationClip& clip, double from, double to, bool includeFrom,
                              const uint32_t& serial, uint32_t expected) {
    for (const AnimationEvent& e : clip.events) {
        const double t = e.time;
        const bool after = includeFrom ? t >= from - kTimeEpsilon : t > from + kTimeEpsilon;
        if (!after) continue;
        if (t > to + kTimeEpsilon) break;  // events are ordered by time
        if (e.functionName.Empty()) continue;
        GameObject& object = owner_->gameObject();
        if (!object.CallNamed(e.functionName)) {
            Log::Error("AnimationEvent '" + e.function + "' of clip '" + clip.name + "' on '" +
                       object.name + "' has no receiver");
        }
        // Checked after each call, so the remaining events are dropped once a receiver has changed
        // the state or disabled the owner.
        if (serial != expected || !owner_->IsActiveAndEnabled()) return false;
    }
    return true;
}

ClipPlayback::Step ClipPlayback::Advance(double dt, const uint32_t& serial) {
    const uint32_t expected = serial;
    const double length = Length();
    const bool loop = loop_ && length > 0;  // a looping clip of no length would never move on
    const double from = time_;
    const bool includeFrom = atStart_;
    // Cleared before any event runs, so an event at time 0 fires once, and a restart made by an
    // event can set it again.
    atStart_ = false;
    if (dt < 0) dt = 0;

    double to = from + dt;
    int loops = 0;
    bool ended = false;
    if (loop) {
        // With length 1, from 0.8 and dt 1.5, to goes from 2.3 to 0.3 in two loops. The cap limits
        // how many rounds of events a very long step can fire; fmod then takes off the rest.
        while (to + kTimeEpsilon >= length && loops < kMaxLoopsPerAdvance) {
            to -= length;
            ++loops;
        }
        if (loops == kMaxLoopsPerAdvance) to = std::fmod(to, length);
        // The tolerance can wrap a hair too early and leave to just below zero.
        if (to < 0) to = 0;
    } else if (to + kTimeEpsilon >= length) {
        // Stopping exactly at the length makes the last sample the clip's end pose, however far
        // the step overshot.
        to = length;
        ended = true;
    }
    // Time and pose are settled before any event fires: receivers see the new pose, and a clip
    // they start is not overwritten afterwards.
    time_ = to;
    Sample();

    if (clip_ && !clip_->events.empty()) {
        // An event may start another clip; this one must outlive the loop
        // that is walking its events.
        const std::shared_ptr<AnimationClip> firing = clip_;
        double segmentFrom = from;
        bool segmentIncludesFrom = includeFrom;
        // A step that wraps is split at the clip's end. In the example above the stretches are 0.8
        // to 1, 0 to 1 and, after this loop, 0 to 0.3. Later rounds include their start, so events
        // at 0 fire again.
        for (int i = 0; i < loops; ++i) {
            if (!FireEvents(*firing, segmentFrom, length, segmentIncludesFrom, serial, expected)) {
                return Step::Interrupted;
            }
            segmentFrom = 0;
            segmentIncludesFrom = true;
        }
        if (!FireEvents(*firing, segmentFrom, to, segmentIncludesFrom, serial, expected)) {
            // Returns without touching any member, since they may already belong to a newly
            // started clip.
            return Step::Interrupted;
        }
    }
    return ended ? Step::Ended : Step::Playing;
}

}  // namespace eng
