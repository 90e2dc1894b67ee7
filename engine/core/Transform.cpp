/*
 * Derives world placement from local values by walking the owner's parents on each call, with no
 * cached result. World setters convert back into the parent's space, store the local value and
 * then touch the stamp, so that caches notice. Hierarchy calls are passed on to SceneObject, which
 * holds the links.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) {
        const Transform& t = o->transform();
        // Applies scale, then rotation, then offset, one parent at a time: local (1, 0, 0) under
        // an unrotated parent at (10, 0, 0) with scale 2 gives (12, 0, 0).
        p = t.localPosition_ + t.localRotation_ * Vector3::Scale(t.localScale_, p);
    }
    return p;
}

void Transform::setPosition(Vector3 p) {
    SceneObject* parent = owner_.parent();
    localPosition_ = parent ? parent->transform().InverseTransformPoint(p) : p;
    touch();
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Parents multiply on the left, as quaternion order matters.
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) q = o->transform().localRotation_ * q;
    return q;
}

void Transform::setRotation(Quaternion q) {
    SceneObject* parent = owner_.parent();
    // World is parent times local, so the parent's inverse goes on the left; normalizing keeps
    // rounding errors from building up.
    localRotation_ = (parent ? parent->transform().rotation().Inverse() * q : q).Normalized();
    touch();
}

std::uint64_t Transform::chainChangeStamp() const {
    std::uint64_t s = stamp_;
    // With stamps 5 here and 9 on the parent the result is 9, so a parent's later move shows
    // without touching its children.
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) s = std::max(s, o->transform().stamp_);
    return s;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const SceneObject* o = owner_.parent(); o; o = o->parent()) s = Vector3::Scale(s, o->transform().localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
    if (SceneObject* parent = owner_.parent()) return parent->transform().TransformPoint(p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = world;
    // The parent's inverse comes first, undoing the chain from the root down, the reverse of
    // TransformPoint.
    if (SceneObject* parent = owner_.parent()) p = parent->transform().InverseTransformPoint(world);
    p = localRotation_.Inverse() * (p - localPosition_);
    // An axis with zero scale cannot be inverted; it yields 0 rather than infinity.
    auto inv = [](float s) { return s != 0.0f ? 1.0f / s : 0.0f; };
    return {p.x * inv(localScale_.x), p.y * inv(localScale_.y), p.z * inv(localScale_.z)};
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // A half turn about the y axis through the origin takes (1, 0, 0) to (-1, 0, 0); the object's
    // own rotation then turns by the same amount.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    Vector3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (d.sqrMagnitude() > 0) setRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    owner_.SetParent(parent ? &parent->sceneObject() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return owner_.childCount(); }

Transform* Transform::GetChild(int index) const {
    // Gives nullptr for a bad index, where SceneObject::child would throw.
    if (index < 0 || index >= owner_.childCount()) return nullptr;
    return &owner_.child(index).transform();
}

Transform* Transform::Find(std::string_view path) const {
    SceneObject* o = owner_.FindChild(path);
    return o ? &o->transform() : nullptr;
}

Transform& Transform::root() const { return owner_.root().transform(); }

bool Transform::IsChildOf(const Transform& other) const { return owner_.IsChildOf(other.owner_); }

}  // namespace engine
