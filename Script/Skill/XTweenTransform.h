#pragma once
#include "Script/Skill/XTweener.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class UiRect;
}  // namespace engine

namespace game {

// Moves its object between the poses of two reference objects: world position, rotation and local
// scale, and the UI size when the object and both references have UI rectangles.
class XTweenTransform : public XTweener {
public:
    XTweenTransform() = default;

    // The reference objects, set in content.
    engine::Ref<engine::SceneObject> from;
    engine::Ref<engine::SceneObject> to;
    // Their UI rectangles and transforms, taken from the references by SetFromValues / SetToValues.
    engine::Ref<engine::UiRect> fromRect, toRect;
    engine::Ref<engine::SceneObject> fromTrans, toTrans;

    // Takes the start pose from `from`.
    void SetFromValues();
    // Takes the end pose from `to`.
    void SetToValues();

    void SetValue() override;
    void ChangeValue(float factor) override;
    void ObjectType() override;
    void SetStartValue() override;
    void SetEndValue() override;

protected:
    explicit XTweenTransform(bool withCamera) : withCamera_(withCamera) {}

private:
    struct Pose {
        engine::Vector3 position;
        engine::Quaternion rotation;
        engine::Vector3 scale{1, 1, 1};
        engine::Vector2 size{100, 100};
        bool hasSize = false;
        float fieldOfView = 60;
        engine::Color background;
    };
    // The pose of a reference object (or of this object when `object` is this one).
    Pose poseOf(const engine::SceneObject& object, const engine::UiRect* rect) const;
    Pose own() const;

    bool withCamera_ = false;
    bool reportedMissingCamera_ = false;
    Pose start_, end_, value_;
};

// XTweenTransform that also blends the camera's field of view and background colour between the
// cameras of the two references.
class XTweenTransformCamera : public XTweenTransform {
public:
    XTweenTransformCamera() : XTweenTransform(true) {}
};

}  // namespace game
