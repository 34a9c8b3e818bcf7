#pragma once
// Placement of a GameObject: local position, rotation and scale relative to
// the parent, and the hierarchy itself. Every GameObject has exactly one, as
// its first component.

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class Transform;

// Told when what a transform stands for may have changed: its world placement
// (its own move or an ancestor's, a new parent) or its object's layer. The
// physics sync watches the transforms of its colliders this way, so a step
// looks only at the colliders that changed rather than at every one.
class TransformWatch {
  public:
    TransformWatch() = default;
    TransformWatch(const TransformWatch&) = delete;
    TransformWatch& operator=(const TransformWatch&) = delete;

    virtual void TransformChanged() = 0;

  protected:
    virtual ~TransformWatch();
    // The transform watched, or null.
    Transform* Watched() const { return watched_; }

  private:
    friend class Transform;
    Transform* watched_ = nullptr;
    TransformWatch* next_ = nullptr;
};

class Transform final : public Component {
    LB_COMPONENT(Transform)

  public:
    Transform* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Transform* GetChild(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& Children() const { return children_; }
    // A child by relative path ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;
    Transform* Root();
    bool IsChildOf(const Transform& other) const;  // true for itself too

    // Re-parents; with worldPositionStays the world placement is kept,
    // otherwise the local values are kept. A null parent makes it a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    const Vec3& LocalPosition() const { return localPosition_; }
    const Quat& LocalRotation() const { return localRotation_; }
    const Vec3& LocalScale() const { return localScale_; }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
    void SetLocalScale(const Vec3& s);
    // Both at once, telling the watches and the children once.
    void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    // Scale in world space, ignoring skew from rotated parents.
    Vec3 LossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Right() const { return Rotation() * kVec3Right; }
    Vec3 Up() const { return Rotation() * kVec3Up; }
    Vec3 Forward() const { return Rotation() * kVec3Forward; }

    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return Rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;  // with scale
    void Translate(const Vec3& delta) { SetPosition(Position() + delta); }
    void Rotate(const Vec3& eulerDegrees);  // in local space

    // Raises whenever this transform's local values change; the world stamp
    // raises too when an ancestor's do, and tells whether the world placement
    // changed since it was read (the physics sync uses it).
    uint64_t ChangeStamp() const { return changeStamp_; }
    uint64_t WorldChangeStamp() const { return worldStamp_; }

    // A watch is told of every change until it is removed, or until this
    // transform is gone; a watch watches one transform at a time.
    void AddWatch(TransformWatch& watch);
    void RemoveWatch(TransformWatch& watch);
    // Tells the watches of this transform (not of its children).
    void NotifyWatches() const;

    ~Transform() override;

  private:
    friend class GameObject;
    friend class Engine;
    void Touch();
    void SetWorldStamp(uint64_t stamp);
    // Works out the world position, rotation and scale for the current world stamp.
    void Place() const;
    void RemoveChild(Transform* child);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    TransformWatch* watches_ = nullptr;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    uint64_t changeStamp_ = 0;
    // The newest of the change stamps of this transform and its ancestors,
    // pushed down as they change: it is read for every collider on every
    // step, while most of them never move.
    uint64_t worldStamp_ = 0;
    // The world position, rotation and scale as of the world stamp they were worked
    // out for: the same sums give the same values until something above or
    // at this transform changes, and the physics and the game ask for them
    // many times a step.
    mutable uint64_t placedAt_ = ~uint64_t{0};
    mutable Vec3 worldPosition_{0, 0, 0};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
