#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values are derived
// through the parent chain on every read (rotation and scale compose; no shear).
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& sceneObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vector3 p) { localPosition_ = p; touch(); }
    Quaternion localRotation() const { return localRotation_; }
    void setLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); touch(); }
    Vector3 localScale() const { return localScale_; }
    void setLocalScale(Vector3 s) { localScale_ = s; touch(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); touch(); }

    Vector3 position() const;
    void setPosition(Vector3 p);
    Quaternion rotation() const;
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    // Product of the local scales up the chain.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) { setPosition(p); setRotation(q); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f, Vector3::up())); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }

    void Translate(Vector3 delta) { setPosition(position() + delta); }
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(Vector3 euler) { setLocalRotation(localRotation_ * Quaternion::Euler(euler)); }
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 target, Vector3 up = Vector3::up());

    // Hierarchy shortcuts (the hierarchy itself lives on SceneObject).
    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by slash-separated path of names ("Board/Icon"), or nullptr.
    Transform* Find(std::string_view path) const;
    Transform& root() const;
    bool IsChildOf(const Transform& other) const;

    // When this transform last changed (its local values, its parent or its object's layer), on one
    // count for every transform: a later change always has a higher stamp. The largest stamp up the
    // parent chain changes whenever the world placement may have, so a cache of it (the physics
    // world's, for a sleeping body) needs no pose math to see that nothing moved.
    std::uint64_t changeStamp() const { return stamp_; }
    // The largest change stamp from this transform up to the root.
    std::uint64_t chainChangeStamp() const;
    // Marks a change that the local values do not show (a new parent, a new layer).
    void touch() { stamp_ = ++changes_; }
    // The latest stamp handed out: unchanged, no transform anywhere has changed since it was read.
    static std::uint64_t latestChangeStamp() { return changes_; }

private:
    SceneObject& owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    static inline std::uint64_t changes_ = 0;
    std::uint64_t stamp_ = ++changes_;
};

}  // namespace engine
