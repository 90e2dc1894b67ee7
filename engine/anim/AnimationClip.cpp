/*
 * Loads key-framed bone animation from JSON and samples it at a given time. FromJson checks each
 * channel as it reads, and the sampling code relies on those checks: at least one key, rising
 * times and a matching number of values. WrapTime turns play time into the clip time that Sample
 * expects, while EventsBetween takes unwrapped play time so that it can tell one loop from the
 * next.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/util/JsonFields.h"

namespace engine {
namespace {
// The key pair around `t` and how far between them it lies.
template <class T, class Mix>
T sampleKeys(const std::vector<float>& times, const std::vector<T>& values, float t, Mix mix) {
    // Both lists must hold a key. Past these two exits t lies strictly between the first and last
    // key, so hi below is at least 1 and still a valid index.
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // With times 0, 0.5, 1 and t = 0.6 the search gives hi = 2 and lo = 1, and the mix fraction is
    // (0.6 - 0.5) / 0.5 = 0.2.
    const auto it = std::upper_bound(times.begin(), times.end(), t);
    const auto hi = static_cast<std::size_t>(it - times.begin());
    const std::size_t lo = hi - 1;
    const float span = times[hi] - times[lo];
    return mix(values[lo], values[hi], span > 0 ? (t - times[lo]) / span : 0.0f);
}

Vector3 lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// Keys lie close together, so a normalised linear mix along the shorter arc stands in for a slerp.
Quaternion nlerp(Quaternion a, Quaternion b, float t) {
    // A quaternion and its negative are the same rotation. Without the flip, mixing (0,0,0,1) and
    // (0,0,0,-1) halfway would give a zero quaternion, which has no direction to normalise.
    if (Quaternion::Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.Normalized();
}

std::vector<float> readNumbers(const JsonFields& f, const char* key) {
    std::vector<float> out;
    const auto& list = f.json().at(key);
    if (!list.is_array()) f.Fail(key, "must be a list of numbers");
    for (const auto& v : list) {
        // The type test comes first because get<double> throws on a non-number. The bound lies
        // just under the largest float, so the cast below cannot overflow to infinity.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || std::fabs(v.get<double>()) > 3.0e38)
            f.Fail(key, "must be a list of finite numbers");
        out.push_back(static_cast<float>(v.get<double>()));
    }
    return out;
}

// A channel {"times": [...], "values": [...]} with `stride` values per key; gives the times and the flat values.
void readChannel(const JsonFields& curve, const char* key, std::size_t stride, float length, std::vector<float>& times,
                 std::vector<float>& values) {
    const JsonFields ch = curve.Object(key);
    // Same JSON again, but with the channel added to the location that error messages give.
    const JsonFields named(ch.json(), curve.where() + "." + key);
    if (!named.Has("times")) named.Fail("times", "are missing");
    if (!named.Has("values")) named.Fail("values", "are missing");
    times = readNumbers(named, "times");
    values = readNumbers(named, "values");
    if (times.empty()) named.Fail("times", "must hold at least one key");
    for (std::size_t i = 0; i < times.size(); ++i) {
        // The small tolerance lets a last key through that rounding put just past the length: for
        // length 1, 1.00005 passes and 1.001 is refused.
        if (times[i] < 0 || times[i] > length + 1e-4f) named.Fail("times", "must lie from 0 to the clip's length");
        if (i > 0 && times[i] <= times[i - 1]) named.Fail("times", "must rise");
    }
    if (values.size() != times.size() * stride)
        named.Fail("values", "must hold " + std::to_string(stride) + " numbers per key (" +
                                 std::to_string(times.size() * stride) + "), not " + std::to_string(values.size()));
}
}  // namespace

float AnimationClip::WrapTime(float time) const {
    if (length <= 0) return 0;
    if (loop) {
        float t = std::fmod(time, length);
        // fmod keeps the sign of the time, so -0.25 in a clip of length 1 becomes 0.75.
        return t < 0 ? t + length : t;
    }
    return std::clamp(time, 0.0f, length);
}

BonePose AnimationClip::Sample(int index, float t) const {
    BonePose pose;
    // An index of -1 from FindCurve is fine here: the pose comes back with its three flags false.
    if (index < 0 || index >= static_cast<int>(curves.size())) return pose;
    const BoneCurve& c = curves[static_cast<std::size_t>(index)];
    if (!c.positions.empty()) {
        pose.position = sampleKeys(c.positionTimes, c.positions, t, lerp);
        pose.hasPosition = true;
    }
    if (!c.rotations.empty()) {
        pose.rotation = sampleKeys(c.rotationTimes, c.rotations, t, nlerp);
        pose.hasRotation = true;
    }
    if (!c.scales.empty()) {
        pose.scale = sampleKeys(c.scaleTimes, c.scales, t, lerp);
        pose.hasScale = true;
    }
    return pose;
}

int AnimationClip::FindCurve(std::string_view bone) const {
    for (std::size_t i = 0; i < curves.size(); ++i)
        if (curves[i].bone == bone) return static_cast<int>(i);
    return -1;
}

// Appends to out without clearing it. The pointers refer into events and hold only until that list
// changes.
void AnimationClip::EventsBetween(float from, float to, std::vector<const AnimationEvent*>& out) const {
    if (events.empty() || to <= from || length <= 0) return;
    if (!loop) {
        for (const auto& e : events)
            if (e.time > from && e.time <= to) out.push_back(&e);
        return;
    }
    // Loop by loop: the events of each pass lie at loop * length + event time.
    const double first = std::max(0.0, static_cast<double>(std::floor(from / length))), last = std::floor(to / length);
    // With length 1, an event at 0.25 and play going from 0.9 to 2.3, k runs from 0 to 2 and the
    // event is given at 1.25 and 2.25. One call covers at most 64 loops; events of later loops in
    // a longer step are dropped. The order of out relies on events being sorted by time.
    for (double k = first; k <= last && k - first < 64; ++k)
        for (const auto& e : events) {
            const double at = k * length + e.time;
            if (at > from && at <= to) out.push_back(&e);
        }
}

void AnimationClip::FromJson(const nlohmann::json& j) {
    const JsonFields f(j);
    // Read before the curves and events, whose times are checked against it.
    length = f.Float("length", 1, 0);
    if (length <= 0) f.Fail("length", "must be above 0 seconds");
    loop = f.Bool("loop", false);
    curves.clear();
    events.clear();
    for (const JsonFields& c : f.Objects("curves")) {
        BoneCurve curve;
        curve.bone = c.RequiredString("bone");
        const JsonFields named(c.json(), "curve \"" + curve.bone + "\"");
        std::vector<float> values;
        if (named.Has("position")) {
            readChannel(named, "position", 3, length, curve.positionTimes, values);
            for (std::size_t i = 0; i < curve.positionTimes.size(); ++i)
                curve.positions.push_back({values[i * 3], values[i * 3 + 1], values[i * 3 + 2]});
        }
        // Both forms fill the same rotation lists, so a curve may have just one of them.
        if (named.Has("rotation") && named.Has("euler")) named.Fail("euler", "cannot come with \"rotation\"");
        if (named.Has("rotation")) {
            readChannel(named, "rotation", 4, length, curve.rotationTimes, values);
            for (std::size_t i = 0; i < curve.rotationTimes.size(); ++i)
                curve.rotations.push_back(
                    Quaternion{values[i * 4], values[i * 4 + 1], values[i * 4 + 2], values[i * 4 + 3]}.Normalized());
        } else if (named.Has("euler")) {
            // Angles become quaternions at load, so sampling takes the shorter arc between keys:
            // from 0 to 270 degrees about one axis turns 90 degrees backwards. A longer turn needs
            // keys in between.
            readChannel(named, "euler", 3, length, curve.rotationTimes, values);
            for (std::size_t i = 0; i < curve.rotationTimes.size(); ++i)
                curve.rotations.push_back(Quaternion::Euler(values[i * 3], values[i * 3 + 1], values[i * 3 + 2]));
        }
        if (named.Has("scale")) {
            readChannel(named, "scale", 3, length, curve.scaleTimes, values);
            for (std::size_t i = 0; i < curve.scaleTimes.size(); ++i)
                curve.scales.push_back({values[i * 3], values[i * 3 + 1], values[i * 3 + 2]});
        }
        // FindCurve returns the first match, so a second curve for the same bone could not be
        // found by name.
        if (FindCurve(curve.bone) >= 0) named.Fail("bone", "has two curves");
        curves.push_back(std::move(curve));
    }
    for (const JsonFields& e : f.Objects("events")) {
        AnimationEvent event;
        event.name = e.RequiredString("name");
        event.time = e.Float("time", 0, 0, length);
        event.stringParameter = e.String("string");
        event.floatParameter = e.Float("float", 0);
        events.push_back(std::move(event));
    }
    // A stable sort keeps events with equal times in file order.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

}  // namespace engine
