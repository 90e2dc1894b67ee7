/*
 * Blends between two captured poses and writes the result to the object. SetValue fills start_,
 * end_ and value_; ChangeValue then blends the first two into value_, and ObjectType applies it.
 * References are sampled only when values are taken, so later movement of a reference does not
 * alter a running pass.
 */
#include "Script/Skill/XTweenTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiRect.h"
#include "engine/util/Log.h"

namespace game {

XTweenTransform::Pose XTweenTransform::poseOf(const engine::SceneObject& object, const engine::UiRect* rect) const {
    Pose p;
    const engine::Transform& t = object.transform();
    p.position = t.position();
    p.rotation = t.rotation();
    p.scale = t.localScale();
    // Without a rectangle, hasSize stays false and the size is left out of the blend.
    if (rect) {
        p.size = rect->sizeDelta();
        p.hasSize = true;
    }
    // With no camera, the pose keeps its default field of view of 60.
    if (withCamera_) {
        if (auto* cam = object.GetComponent<engine::Camera>()) {
            p.fieldOfView = cam->fieldOfView;
            p.background = cam->backgroundColor;
        } else {
            engine::Log::Error("Missing Camera on " + object.name());
        }
    }
    return p;
}

XTweenTransform::Pose XTweenTransform::own() const {
    return poseOf(sceneObject(), sceneObject().GetComponent<engine::UiRect>());
}

void XTweenTransform::SetFromValues() {
    // An unset reference leaves start_ as the caller prepared it.
    if (!from) return;
    fromTrans = from;
    fromRect = from->GetComponent<engine::UiRect>();
    start_ = poseOf(*from, fromRect.get());
}

void XTweenTransform::SetToValues() {
    if (!to) return;
    toTrans = to;
    toRect = to->GetComponent<engine::UiRect>();
    end_ = poseOf(*to, toRect.get());
}

void XTweenTransform::SetValue() {
    value_ = own();
    // Without a reference the tween holds the object's own pose at that end.
    start_ = value_;
    // Must precede the two calls below, which overwrite only the ends that have a reference.
    end_ = value_;
    SetFromValues();
    SetToValues();
}

void XTweenTransform::ChangeValue(float factor) {
    // A curve result of 1.2 is held at 1, the end pose.
    factor = engine::Mathf::Clamp01(factor);
    value_.position = engine::Vector3::Lerp(start_.position, end_.position, factor);
    value_.rotation = engine::Quaternion::Slerp(start_.rotation, end_.rotation, factor);
    value_.scale = engine::Vector3::Lerp(start_.scale, end_.scale, factor);
    // Both ends need a size, or the blend would mix in the default one.
    value_.hasSize = start_.hasSize && end_.hasSize;
    if (value_.hasSize) value_.size = engine::Vector2::Lerp(start_.size, end_.size, factor);
    value_.fieldOfView = engine::Mathf::Lerp(start_.fieldOfView, end_.fieldOfView, factor);
    value_.background = engine::Color::Lerp(start_.background, end_.background, factor);
    ObjectType();
}

void XTweenTransform::ObjectType() {
    engine::Transform& t = transform();
    t.setPosition(value_.position);
    t.setRotation(value_.rotation);
    t.setLocalScale(value_.scale);
    if (value_.hasSize)
        if (auto* rect = sceneObject().GetComponent<engine::UiRect>()) rect->setSizeDelta(value_.size);
    if (withCamera_) {
        if (auto* cam = sceneObject().GetComponent<engine::Camera>()) {
            cam->fieldOfView = value_.fieldOfView;
            cam->backgroundColor = value_.background;
        } else if (!reportedMissingCamera_) {
            // This runs on every applied step, so the flag limits the error to one per tween.
            reportedMissingCamera_ = true;
            engine::Log::Error("Camera missing on " + sceneObject().name());
        }
    }
}

void XTweenTransform::SetStartValue() {
    // Starts from the last blended pose, not a fresh reading of the object.
    start_ = value_;
    SetToValues();
}

void XTweenTransform::SetEndValue() {
    SetFromValues();
    end_ = value_;
}

}  // namespace game
