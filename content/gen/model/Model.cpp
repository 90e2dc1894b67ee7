/*
 * Builds boned models from simple shapes, samples motion into key frames and turns both into JSON.
 * The shape builders append vertices stored relative to their bone's rest origin, and the mesh
 * writer moves them into model space. MakeClip samples a pose function into keys, which the
 * BoneWorld functions blend at a given time and ClipJson writes as curves. Bones must be added
 * parent first, because world transforms are worked out in one forward pass over the list. Bones
 * must also have distinct names, since clips and the written parent links refer to them by name.
 */
#include "content/gen/model/Model.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

namespace gen {
namespace {
constexpr float kPi = 3.14159265f;

// Numbers are written with a few decimals: the files stay small and read the same on every machine.
double rounded(float v, double scale = 1e4) { return std::round(static_cast<double>(v) * scale) / scale; }

Quaternion slerp(Quaternion a, Quaternion b, float t) {
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same turn, so when the two face apart b is flipped.
    // Without this the blend would go the long way round.
    if (dot < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    // At a dot of 0.9995 theta is about 0.03 and sin(theta) heads for zero, which would make the
    // divisions below unstable. A straight blend, normalized again, is as good for so small an
    // angle.
    if (dot > 0.9995f)
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.Normalized();
    const float theta = std::acos(std::clamp(dot, -1.0f, 1.0f));
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// The key pair around t and the blend between them.
void keysAround(const Clip& c, float t, std::size_t& i0, std::size_t& i1, float& f) {
    const auto& ts = c.times;
    // Times outside the clip hold the first or last key; looping is left to the caller. Index 0
    // comes back even for an empty times list, so the clip needs at least one pose.
    if (ts.size() < 2 || t <= ts.front()) {
        i0 = i1 = 0;
        f = 0;
        return;
    }
    if (t >= ts.back()) {
        i0 = i1 = ts.size() - 1;
        f = 0;
        return;
    }
    // Here t lies strictly between the first and last key, so upper_bound finds a later key with
    // one before it, and the divisor below is never zero, even with repeated times. With keys 0,
    // 0.5 and 1 and t = 0.75, i1 is 2, i0 is 1 and f is 0.5.
    i1 = static_cast<std::size_t>(std::upper_bound(ts.begin(), ts.end(), t) - ts.begin());
    i0 = i1 - 1;
    f = (t - ts[i0]) / (ts[i1] - ts[i0]);
}

Quaternion localRotation(const Clip& c, const std::string& bone, float t) {
    std::size_t i0, i1;
    float f;
    keysAround(c, t, i0, i1, f);
    // Each key's Euler angles become a quaternion before blending, so the turn follows the same
    // arc as the written curves' quaternion keys. A bone the pose doesn't name is at rest.
    auto at = [&](std::size_t i) {
        auto it = c.poses[i].euler.find(bone);
        return it == c.poses[i].euler.end() ? Quaternion::identity() : Quaternion::Euler(it->second);
    };
    return slerp(at(i0), at(i1), f);
}

Vector3 rootOffset(const Clip& c, float t) {
    std::size_t i0, i1;
    float f;
    keysAround(c, t, i0, i1, f);
    return c.poses[i0].rootOffset + (c.poses[i1].rootOffset - c.poses[i0].rootOffset) * f;
}

int addVertex(Model& m, int bone, Vector3 p, Vector3 normal, const Paint& paint) {
    // Maps the normal's height from -1..1 to 0..1: a side-facing normal (y = 0) gets an even mix
    // of top and bottom. The normal serves only this colour and isn't stored in the vertex.
    const float up = std::clamp(normal.y * 0.5f + 0.5f, 0.0f, 1.0f);
    const Color c{paint.bottom.r + (paint.top.r - paint.bottom.r) * up, paint.bottom.g + (paint.top.g - paint.bottom.g) * up,
                  paint.bottom.b + (paint.top.b - paint.bottom.b) * up, 1};
    m.vertices.push_back({p, c, bone});
    return static_cast<int>(m.vertices.size()) - 1;
}

// A shape's segment count at the model's detail, never below `least`.
int segments(const Model& m, int asked, int least) {
    // Full detail passes the asked count through, so `least` acts only on reduced models. At
    // detail 0.3 an asked 10 rounds to 3, which a `least` of 4 raises to 4.
    if (m.detail >= 1) return asked;
    return std::max(least, static_cast<int>(std::lround(static_cast<float>(asked) * m.detail)));
}

void tri(Model& m, int a, int b, int c) { m.triangles.insert(m.triangles.end(), {a, b, c}); }

// A curve whose keys are all one value is written as that single key.
nlohmann::json constantOrKeys(const nlohmann::json& times, const nlohmann::json& values, std::size_t width) {
    bool constant = true;
    // The values are flattened keys, so each is compared with the same component of the first key:
    // at width 4, value 5 against value 1. The callers pass rounded numbers, so changes too small
    // to be written also count as constant. At least one key is required.
    for (std::size_t i = width; i < values.size() && constant; ++i) constant = values[i] == values[i % width];
    if (!constant) return {{"times", times}, {"values", values}};
    nlohmann::json first = nlohmann::json::array();
    for (std::size_t i = 0; i < width; ++i) first.push_back(values[i]);
    return {{"times", {0}}, {"values", first}};
}
}  // namespace

int Model::AddBone(std::string boneName, int parent, Vector3 offset, std::string part) {
    bones.push_back({std::move(boneName), parent, offset});
    // partOfBone runs parallel to bones, so bones must be added through here to keep both indexed
    // alike.
    partOfBone.push_back(std::move(part));
    return static_cast<int>(bones.size()) - 1;
}

int Model::Find(const std::string& boneName) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == boneName) return static_cast<int>(i);
    return -1;
}

Vector3 Model::RestPosition(int bone) const {
    Vector3 p;
    // Bones have no rest rotation, so adding the offsets up to the root is enough. An index of -1
    // adds nothing.
    for (int b = bone; b >= 0; b = bones[static_cast<std::size_t>(b)].parent) p += bones[static_cast<std::size_t>(b)].offset;
    return p;
}

std::vector<std::string> Clip::Bones() const {
    std::set<std::string> names;
    for (const Pose& p : poses)
        for (const auto& [bone, _] : p.euler) names.insert(bone);
    return {names.begin(), names.end()};
}

Clip MakeClip(const std::string& name, float length, bool loop, int frames, const std::function<Pose(float t)>& pose) {
    Clip c{.name = name, .length = length, .loop = loop, .times = {}, .poses = {}};
    for (int i = 0; i <= frames; ++i) {
        const float t = length * static_cast<float>(i) / static_cast<float>(frames);
        c.times.push_back(t);
        // The last key keeps its time, `length`, but takes the pose at 0, so a loop closes exactly
        // even if the function doesn't repeat. A length of 1 with 4 frames gives keys at 0, 0.25,
        // 0.5, 0.75 and 1. `frames` must be at least 1, as it divides above.
        c.poses.push_back(pose(loop && i == frames ? 0.0f : t));  // a loop ends where it starts
    }
    // Every key names every turned bone (a missing one is at rest).
    for (const std::string& bone : c.Bones())
        for (Pose& p : c.poses) p.euler.try_emplace(bone, Vector3{});
    return c;
}

std::vector<Quaternion> BoneWorldRotations(const Model& m, const Clip& c, float t) {
    std::vector<Quaternion> out(m.bones.size(), Quaternion::identity());
    for (std::size_t i = 0; i < m.bones.size(); ++i) {
        const Quaternion local = localRotation(c, m.bones[i].name, t);
        const int parent = m.bones[i].parent;
        // The parent's world rotation must already be in `out`, which holds because a parent's
        // index is lower than its child's.
        out[i] = parent >= 0 ? out[static_cast<std::size_t>(parent)] * local : local;
    }
    return out;
}

std::vector<Vector3> BoneWorldPositions(const Model& m, const Clip& c, float t) {
    const auto rotations = BoneWorldRotations(m, c, t);
    std::vector<Vector3> out(m.bones.size());
    for (std::size_t i = 0; i < m.bones.size(); ++i) {
        const int parent = m.bones[i].parent;
        // A clip's root offset moves only bones without a parent; the others inherit it through
        // the chain, their own offsets turned by the parent's rotation.
        if (parent < 0) out[i] = m.bones[i].offset + rootOffset(c, t);
        else out[i] = out[static_cast<std::size_t>(parent)] + rotations[static_cast<std::size_t>(parent)] * m.bones[i].offset;
    }
    return out;
}

void AddEllipsoid(Model& m, int bone, Vector3 centre, Vector3 radii, Quaternion turn, Paint paint, int around, int rings) {
    around = segments(m, around, 4);
    rings = segments(m, rings, 3);
    // Normals of an ellipsoid point along the position divided by the squared radii.
    auto place = [&](float theta, float phi) {
        const Vector3 unit{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        const Vector3 local{unit.x * radii.x, unit.y * radii.y, unit.z * radii.z};
        const Vector3 normal = turn * Vector3{unit.x / radii.x, unit.y / radii.y, unit.z / radii.z}.normalized();
        return addVertex(m, bone, centre + turn * local, normal, paint);
    };
    // Each pole is one shared vertex, with rings - 1 rows between them. The default 10 by 7 gives
    // 2 + 6 * 10 = 62 vertices and 120 triangles.
    const int top = place(0, 0);
    std::vector<int> ring;
    for (int r = 1; r < rings; ++r)
        for (int a = 0; a < around; ++a)
            ring.push_back(place(kPi * static_cast<float>(r) / static_cast<float>(rings), 2 * kPi * static_cast<float>(a) / static_cast<float>(around)));
    const int bottom = place(kPi, 0);
    // The modulo joins the last column to the first without duplicate seam vertices.
    auto at = [&](int r, int a) { return ring[static_cast<std::size_t>(r * around + (a % around))]; };
    for (int a = 0; a < around; ++a) tri(m, top, at(0, a), at(0, a + 1));
    for (int r = 0; r + 1 < rings - 1; ++r)
        for (int a = 0; a < around; ++a) {
            tri(m, at(r, a), at(r + 1, a), at(r + 1, a + 1));
            tri(m, at(r, a), at(r + 1, a + 1), at(r, a + 1));
        }
    // The order is reversed from the top cap so that these triangles also wind outward.
    for (int a = 0; a < around; ++a) tri(m, bottom, at(rings - 2, a + 1), at(rings - 2, a));
}

void AddTube(Model& m, int bone, Vector3 a, Vector3 b, float ra, float rb, Paint paint, int sides) {
    sides = segments(m, sides, 3);
    const Vector3 axis = (b - a).normalized();
    // Any vector across the axis will do, but a cross product with a parallel one vanishes, so a
    // nearly vertical tube uses right instead of up.
    Vector3 side = Vector3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vector3::up() : Vector3::right()).normalized();
    const Vector3 other = Vector3::Cross(axis, side);
    auto ringAt = [&](Vector3 c, float r) {
        std::vector<int> out;
        for (int s = 0; s < sides; ++s) {
            const float ang = 2 * kPi * static_cast<float>(s) / static_cast<float>(sides);
            const Vector3 n = side * std::cos(ang) + other * std::sin(ang);
            // The 2 mm floor keeps the ring of a pointed end (radius 0) from collapsing into a
            // single spot and leaving triangles without area.
            out.push_back(addVertex(m, bone, c + n * std::max(r, 0.002f), n, paint));
        }
        return out;
    };
    // Rounded ends: a short ring inset at each end closes on a centre point.
    const auto r0 = ringAt(a, ra), r1 = ringAt(b, rb);
    // The cap lies beyond the end by 0.6 of its radius, so a tube of radius 0.1 reaches 0.06 past
    // `a`. Leave room for that when joining parts.
    const int capA = addVertex(m, bone, a - axis * (ra * 0.6f), axis * -1.0f, paint);
    const int capB = addVertex(m, bone, b + axis * (rb * 0.6f), axis, paint);
    for (int s = 0; s < sides; ++s) {
        const int n = (s + 1) % sides;
        tri(m, r0[static_cast<std::size_t>(s)], r0[static_cast<std::size_t>(n)], r1[static_cast<std::size_t>(n)]);
        tri(m, r0[static_cast<std::size_t>(s)], r1[static_cast<std::size_t>(n)], r1[static_cast<std::size_t>(s)]);
        tri(m, capA, r0[static_cast<std::size_t>(n)], r0[static_cast<std::size_t>(s)]);
        tri(m, capB, r1[static_cast<std::size_t>(s)], r1[static_cast<std::size_t>(n)]);
    }
}

void AddFin(Model& m, int bone, const std::vector<Vector3>& outline, float thickness, Paint paint) {
    if (outline.size() < 3) return;
    Vector3 centre;
    for (const Vector3& p : outline) centre += p;
    centre = centre * (1.0f / static_cast<float>(outline.size()));
    // The first three points set the plane, so they must not lie on one line. Their order decides
    // which side is the front, and the rim takes its colour from that side.
    const Vector3 n = Vector3::Cross(outline[1] - outline[0], outline[2] - outline[0]).normalized();
    // Only the middle is thick, 2 * thickness in all; the rim tapers to a sharp edge shared by
    // both sides.
    const int front = addVertex(m, bone, centre + n * thickness, n, paint);
    const int back = addVertex(m, bone, centre - n * thickness, n * -1.0f, paint);
    std::vector<int> rim;
    for (const Vector3& p : outline) rim.push_back(addVertex(m, bone, p, n, paint));
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const int a = rim[i], b = rim[(i + 1) % rim.size()];
        tri(m, front, a, b);
        tri(m, back, b, a);
    }
}

nlohmann::json MeshJson(const Model& m) {
    nlohmann::json j;
    j["type"] = "Mesh";
    auto& v = j["vertices"] = nlohmann::json::array();
    auto& col = j["colors"] = nlohmann::json::array();
    auto& bi = j["boneIndices"] = nlohmann::json::array();
    auto& bw = j["boneWeights"] = nlohmann::json::array();
    for (const Vertex& x : m.vertices) {
        const Vector3 at = m.ModelPosition(x);
        for (float f : {at.x, at.y, at.z}) v.push_back(rounded(f));
        for (float f : {x.color.r, x.color.g, x.color.b, x.color.a}) col.push_back(rounded(f, 1e3));
        // Four bone slots are written per vertex. The first carries the full weight; the others
        // name bone 0 with weight 0 and so pull on nothing.
        for (int b : {x.bone, 0, 0, 0}) bi.push_back(b);
        for (int w : {1, 0, 0, 0}) bw.push_back(w);
    }
    j["triangles"] = m.triangles;
    auto& bones = j["bones"] = nlohmann::json::array();
    for (const Bone& b : m.bones) {
        nlohmann::json bone{{"name", b.name}, {"position", {rounded(b.offset.x), rounded(b.offset.y), rounded(b.offset.z)}}};
        if (b.parent >= 0) bone["parent"] = m.bones[static_cast<std::size_t>(b.parent)].name;
        bones.push_back(bone);
    }
    return j;
}

nlohmann::json ClipJson(const Model& m, const Clip& c) {
    nlohmann::json j{{"type", "AnimationClip"}, {"length", rounded(c.length)}, {"loop", c.loop}};
    auto& curves = j["curves"] = nlohmann::json::array();
    nlohmann::json times = nlohmann::json::array();
    // Float division in MakeClip can put the last key a hair past the length, so it is held to it.
    for (float t : c.times) times.push_back(rounded(std::min(t, c.length)));
    const std::string root = m.bones.empty() ? "" : m.bones.front().name;
    bool rootMoves = false;
    // The threshold is a squared length: offsets up to 0.00001 would vanish in the four written
    // decimals anyway.
    for (const Pose& p : c.poses) rootMoves = rootMoves || p.rootOffset.sqrMagnitude() > 1e-10f;
    std::set<std::string> turned;
    for (const std::string& bone : c.Bones()) turned.insert(bone);
    // Going through the model's bones writes curves in bone order and drops clip bones the model
    // doesn't have.
    for (const Bone& b : m.bones) {
        const bool isRoot = b.name == root;
        if (!turned.count(b.name) && !(isRoot && rootMoves)) continue;
        nlohmann::json curve{{"bone", b.name}};
        if (turned.count(b.name)) {
            nlohmann::json values = nlohmann::json::array();
            Quaternion prev = Quaternion::identity();
            for (const Pose& p : c.poses) {
                // at() throws on a missing bone. MakeClip enters each turned bone in every pose,
                // and a clip built by hand must do the same.
                Quaternion q = Quaternion::Euler(p.euler.at(b.name));
                // Neighbouring keys on the same side of the sphere, so they blend the short way.
                if (q.x * prev.x + q.y * prev.y + q.z * prev.z + q.w * prev.w < 0) q = {-q.x, -q.y, -q.z, -q.w};
                prev = q;
                for (float f : {q.x, q.y, q.z, q.w}) values.push_back(rounded(f));
            }
            curve["rotation"] = constantOrKeys(times, values, 4);
        }
        if (isRoot && rootMoves) {
            nlohmann::json values = nlohmann::json::array();
            for (const Pose& p : c.poses) {
                // The curve holds the root's full position, not a shift, so the rest offset is
                // added to each key.
                const Vector3 at = b.offset + p.rootOffset;
                for (float f : {at.x, at.y, at.z}) values.push_back(rounded(f));
            }
            curve["position"] = constantOrKeys(times, values, 3);
        }
        curves.push_back(curve);
    }
    return j;
}

}  // namespace gen
