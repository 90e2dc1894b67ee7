#pragma once
// The model generator's own small representation of an animal: a skeleton at rest (bones with a
// parent and an offset, no rest rotation), vertices with a colour and the one bone of the part they
// belong to, triangles; and clips as key frames of bone rotations (and of the root bone's position).
// The writer turns them into the engine's mesh and clip assets; tests read them directly.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"

namespace gen {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

struct Bone {
    std::string name;
    int parent = -1;   // an earlier bone, or -1 for the root
    Vector3 offset;    // from the parent's origin (model space for the root)
};

struct Vertex {
    Vector3 position;  // relative to its bone's origin at rest
    Color color;
    int bone = 0;
};

struct Model {
    std::string name;
    std::vector<Bone> bones;
    std::vector<Vertex> vertices;
    std::vector<int> triangles;
    // Which part each bone belongs to ("leg", "head", "tail" ...): a vertex's bone is its part's.
    std::vector<std::string> partOfBone;
    // The shapes' segments (around and along) as a share of what their builders ask for: 1 for the
    // full model, less for a far one (each shape keeps the least that still closes it).
    float detail = 1;

    int AddBone(std::string name, int parent, Vector3 offset, std::string part);
    int Find(const std::string& name) const;  // -1 when absent
    // A bone's rest position in model space.
    Vector3 RestPosition(int bone) const;
    // A vertex's position in model space at rest.
    Vector3 ModelPosition(const Vertex& v) const { return v.position + RestPosition(v.bone); }
};

// One key frame of a clip: per animated bone, a rotation from rest (Euler degrees x, y, z, applied as
// the engine's Quaternion::Euler) and, for the root bone, an offset from its rest position.
struct Pose {
    std::map<std::string, Vector3> euler;
    Vector3 rootOffset;
};

struct Clip {
    std::string name;
    float length = 1;  // seconds
    bool loop = true;
    std::vector<float> times;
    std::vector<Pose> poses;
    // Every bone any pose turns, so that a clip writes the same bones at every key.
    std::vector<std::string> Bones() const;
};

// Samples `frames + 1` keys from 0 to `length` of a pose function of time.
Clip MakeClip(const std::string& name, float length, bool loop, int frames, const std::function<Pose(float t)>& pose);

// Model-space positions of every bone at clip time t (linear keys, as the engine samples them).
std::vector<Vector3> BoneWorldPositions(const Model& m, const Clip& c, float t);
// The model space rotation of every bone at clip time t.
std::vector<Quaternion> BoneWorldRotations(const Model& m, const Clip& c, float t);

// Shape builders: each adds a closed surface whose vertices all belong to `bone`.
struct Paint {
    Color top, bottom;  // colour by the normal's height: a darker back, a lighter belly
};
// An ellipsoid at `centre` with radii along its own axes, turned by `turn`.
void AddEllipsoid(Model& m, int bone, Vector3 centre, Vector3 radii, Quaternion turn, Paint paint, int around = 10, int rings = 7);
// A tapered tube from `a` to `b` with radii ra and rb (0: a point), closed at both ends.
void AddTube(Model& m, int bone, Vector3 a, Vector3 b, float ra, float rb, Paint paint, int sides = 7);
// A flat fin: a thin triangle fan through the points, given around its outline.
void AddFin(Model& m, int bone, const std::vector<Vector3>& outline, float thickness, Paint paint);

// Writers of the engine's assets.
nlohmann::json MeshJson(const Model& m);
nlohmann::json ClipJson(const Model& m, const Clip& c);

}  // namespace gen
