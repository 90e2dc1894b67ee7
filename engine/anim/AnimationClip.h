#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Resources.h"

namespace engine {

// A named moment of a clip; animators hand it to their event listeners as the clip's time passes it.
struct AnimationEvent {
    float time = 0;  // seconds into the clip
    std::string name;
    std::string stringParameter;
    float floatParameter = 0;
};

// Key frames of one bone: position, rotation and scale curves (each optional), sampled linearly
// (rotations mixed along the shorter arc and normalised). Before the first key a curve holds its first value, after the last
// its last.
struct BoneCurve {
    std::string bone;  // the bone object's name under the animator
    std::vector<float> positionTimes;
    std::vector<Vector3> positions;
    std::vector<float> rotationTimes;
    std::vector<Quaternion> rotations;
    std::vector<float> scaleTimes;
    std::vector<Vector3> scales;
};

// What a clip says about one bone at one time; `has*` is false where the clip has no curve.
struct BonePose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool hasPosition = false, hasRotation = false, hasScale = false;
};

// Bone movement over time. Loaded from a data asset (format in docs/engine-render.md, "Animation clip"):
//   {"type": "AnimationClip", "length": 1.0, "loop": true,
//    "curves": [{"bone": "Neck", "position": {"times": [0, 1], "values": [x, y, z, x, y, z]},
//                "rotation": {"times": [...], "values": [x, y, z, w, ...]},   (or "euler": degrees x, y, z)
//                "scale": {"times": [...], "values": [...]}}],
//    "events": [{"time": 0.4, "name": "Step", "string": "", "float": 0}]}
// Times are seconds from 0 to the length, rising within a curve. A field that does not fit refuses the
// file naming the field.
class AnimationClip : public DataAsset {
public:
    float length = 1;  // seconds
    bool loop = false;
    std::vector<BoneCurve> curves;
    std::vector<AnimationEvent> events;  // by time

    // The clip time for `time` seconds of play: wrapped into [0, length) when the clip loops, held in
    // [0, length] otherwise.
    float WrapTime(float time) const;
    // Samples curve `curve` at clip time `clipTime` (not wrapped here).
    BonePose Sample(int curve, float clipTime) const;
    // Index of the curve of this bone, or -1.
    int FindCurve(std::string_view bone) const;
    // The events passed when play goes from `fromTime` (excluded) to `toTime` (included), both in
    // seconds of play (not wrapped): a looping clip gives each event once per loop passed, in order;
    // a clip that does not loop gives each event at most once, when play first passes it.
    void EventsBetween(float fromTime, float toTime, std::vector<const AnimationEvent*>& out) const;

    void FromJson(const nlohmann::json& j) override;
};

}  // namespace engine
