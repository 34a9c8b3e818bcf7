/*
 * Keeps a tree of placements and works out world position, rotation and scale from the local
 * values up the parent chain. Setters store local values and then call Touch, which stamps the
 * whole subtree and tells the watches. World values are cached: Position, Rotation and LossyScale
 * compare the stamp they were worked out for with the current one and call Place when the two
 * differ. Parent and child pointers must change together, and a change to either the local values
 * or the parent needs a Touch, or the cache stays stale.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace eng {

// The setters and SetParent call this last, once the new values are stored, because the watches
// are told from inside it and may read the placement at once.
void Transform::Touch() {
    // A stamp is only ever compared with stamps of the same engine's trees,
    // so all it needs is to rise and never repeat there: the engine's own
    // count, which no other engine (or thread) shares.
    changeStamp_ = ++gameObject().engine().transformStamp_;
    // Stamps only rise, so the newest one is the world stamp of the whole
    // subtree, wherever it hangs (a re-parented transform is touched too).
    SetWorldStamp(changeStamp_);
}

void Transform::SetWorldStamp(uint64_t stamp) {
    worldStamp_ = stamp;
    // This transform's watches hear of the change before the children are stamped, parents first
    // down the tree.
    NotifyWatches();
    for (Transform* child : children_) child->SetWorldStamp(stamp);
}

TransformWatch::~TransformWatch() {
    if (watched_) watched_->RemoveWatch(*this);
}

Transform::~Transform() {
    // Unhooks the watches without calling them. Clearing watched_ is what lets a watch outlive
    // this transform: its own destructor then finds null and leaves the list alone. The next
    // pointer is saved first because the loop clears it.
    for (TransformWatch* w = watches_; w;) {
        TransformWatch* next = w->next_;
        w->watched_ = nullptr;
        w->next_ = nullptr;
        w = next;
    }
}

void Transform::AddWatch(TransformWatch& watch) {
    if (watch.watched_ == this) return;
    // A watch has a single next_ link, so it must leave its old list before it joins this one.
    if (watch.watched_) watch.watched_->RemoveWatch(watch);
    watch.watched_ = this;
    watch.next_ = watches_;
    watches_ = &watch;
}

void Transform::RemoveWatch(TransformWatch& watch) {
    if (watch.watched_ != this) return;
    // Walks the links rather than the nodes, so removing the first watch rewrites watches_ itself
    // with no special case.
    for (TransformWatch** link = &watches_; *link; link = &(*link)->next_) {
        if (*link == &watch) {
            *link = watch.next_;
            break;
        }
    }
    watch.watched_ = nullptr;
    watch.next_ = nullptr;
}

void Transform::NotifyWatches() const {
    for (TransformWatch* w = watches_; w; w = w->next_) w->TransformChanged();
}

// Takes one name per round: "Arm/Hand" looks for "Arm" among the children, then "Hand" among that
// child's children. An empty path gives this transform, a missing name gives null, and among
// children of the same name the first wins.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

// Changes the list alone; the child's parent_ still points here until the caller resets it.
void Transform::RemoveChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // The world placement is read before the links change, since afterwards it would be worked out
    // against the new parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    Transform* oldParent = parent_;
    if (parent_) parent_->RemoveChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        if (parent_) {
            // Inverts what Place does under the new parent. With a parent scale of 2 and a world
            // scale of 6 the local scale becomes 3; a parent axis of scale 0 gives 0 instead of a
            // division by zero.
            localPosition_ = parent_->InverseTransformPoint(worldPos);
            localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * worldRot);
            const Vec3 ps = parent_->LossyScale();
            localScale_ =
                Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                     ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    Touch();
    gameObject().OnParentChanged(oldParent);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the last place is the count of the other siblings: among 4
    // children, index 9 becomes 3.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    // Sibling order doesn't affect placement, so there is no Touch here, just the engine's
    // treeStamp_.
    ++gameObject().engine().treeStamp_;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

// Scale applies first, then rotation, then translation. The product is built up the whole chain on
// each call, without the cache, and keeps the skew that LossyScale leaves out.
Mat4 Transform::LocalToWorldMatrix() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorldMatrix() * local : local;
}

void Transform::Place() const {
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    worldRotation_ =
        parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
    worldScale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
    // Set last, to mark the values above as good for this stamp. The initial placedAt_ differs
    // from the initial worldStamp_, so the first read comes here.
    placedAt_ = worldStamp_;
}

Vec3 Transform::Position() const {
    if (placedAt_ != worldStamp_) Place();
    return worldPosition_;
}

Quat Transform::Rotation() const {
    if (placedAt_ != worldStamp_) Place();
    return worldRotation_;
}

Vec3 Transform::LossyScale() const {
    if (placedAt_ != worldStamp_) Place();
    return worldScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the local one is the parent's inverse times q.
    localRotation_ =
        glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : glm::normalize(q));
    Touch();
}

// Runs both setters, so the subtree is stamped and its watches are told twice.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    const Vec3 local = localRotation_ * (localScale_ * p) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down: first into the parent's space, then minus position,
// rotation and scale. An axis of scale 0 has no inverse and gives 0.
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    return Vec3(localScale_.x != 0 ? unrotated.x / localScale_.x : 0,
                localScale_.y != 0 ? unrotated.y / localScale_.y : 0,
                localScale_.z != 0 ? unrotated.z / localScale_.z : 0);
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    const Vec3 local = localRotation_ * (localScale_ * v);
    return parent_ ? parent_->TransformVector(local) : local;
}

void Transform::Rotate(const Vec3& eulerDegrees) {
    // Multiplying on the right turns about the transform's own axes rather than the parent's.
    SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

}  // namespace eng
