#pragma once
#include <vector>

namespace engine {

// One key of a curve: a value at a time, with the slopes arriving at and leaving the key.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

// A curve of cubic Hermite segments between keys sorted by time. Before the first key and after
// the last the curve holds the end values; an infinite tangent makes its segment a step.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Returns the curve's value at time t (0 for a curve without keys).
    float Evaluate(float t) const;
    // Inserts a key in time order; returns its index.
    int AddKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // A curve from (t0, v0) to (t1, v1) that starts and ends flat.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
