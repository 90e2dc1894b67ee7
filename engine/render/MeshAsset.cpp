// Reading a mesh asset (the format is in Mesh.h and docs/engine-render.md).
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/Mesh.h"
#include "engine/util/JsonFields.h"

namespace engine {
namespace {
// A flat list of finite numbers whose length is a multiple of `stride` (and `count` groups when
// count >= 0); missing gives an empty list.
std::vector<float> numbers(const JsonFields& f, const char* key, std::size_t stride, long count) {
    std::vector<float> out;
    // Only a missing key skips the count check: a list that is present but empty fails when count
    // is above 0.
    if (!f.Has(key)) return out;
    const auto& list = f.json().at(key);
    if (!list.is_array()) f.Fail(key, "must be a list of numbers");
    out.reserve(list.size());
    for (const auto& v : list) {
        if (!v.is_number()) f.Fail(key, "must be a list of numbers");
        const double d = v.get<double>();
        // The limit lies just below the largest float, so a value such as 1e39, finite as a
        // double, is refused before the narrowing cast.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38) f.Fail(key, "holds a number that is not finite");
        out.push_back(static_cast<float>(d));
    }
    // Checked before the division below, which would otherwise hide a remainder: 10 numbers with
    // stride 3 would pass as 3 entries.
    if (out.size() % stride != 0)
        f.Fail(key, "must hold " + std::to_string(stride) + " numbers per entry, not " + std::to_string(out.size()));
    if (count >= 0 && out.size() / stride != static_cast<std::size_t>(count))
        f.Fail(key, "has " + std::to_string(out.size() / stride) + " entries for " + std::to_string(count) + " vertices");
    return out;
}

std::vector<int> indices(const JsonFields& f, const char* key, const nlohmann::json& list, int limit) {
    std::vector<int> out;
    if (!list.is_array()) f.Fail(key, "must be a list of vertex indices");
    out.reserve(list.size());
    for (const auto& v : list) {
        if (!v.is_number_integer()) f.Fail(key, "must be a list of whole vertex indices");
        const long long i = v.get<long long>();
        // The range is tested on the wide integer, so a huge index cannot wrap into a valid int.
        // `limit` itself is already outside: with 4 vertices the highest index is 3.
        if (i < 0 || i >= limit)
            f.Fail(key, "index " + std::to_string(i) + " is outside the " + std::to_string(limit) + " vertices");
        out.push_back(static_cast<int>(i));
    }
    if (out.size() % 3 != 0) f.Fail(key, "must hold three indices per triangle");
    return out;
}
}  // namespace

void Mesh::FromJson(const nlohmann::json& j) {
    const JsonFields f(j);
    // Parsed before any member is touched, so a bad vertex list leaves the previous geometry in
    // place; the fields after it are read once the old lists have been cleared.
    const std::vector<float> xyz = numbers(f, "vertices", 3, -1);
    const long n = static_cast<long>(xyz.size() / 3);
    std::vector<Vector3> positions;
    for (long i = 0; i < n; ++i) positions.push_back({xyz[i * 3], xyz[i * 3 + 1], xyz[i * 3 + 2]});
    // setVertices keeps lists that happen to match the new vertex count, so without these clears a
    // reload with the same count could keep old colours or weights that the new file does not
    // mention.
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    boneWeights_.clear();
    triangles_.clear();
    subMeshes_.clear();
    setVertices(std::move(positions));

    std::vector<std::vector<int>> subs;
    // When both keys are present, "subMeshes" wins and "triangles" is not read.
    if (f.Has("subMeshes")) {
        const auto& list = j.at("subMeshes");
        if (!list.is_array()) f.Fail("subMeshes", "must be a list of index lists");
        for (const auto& sub : list) subs.push_back(indices(f, "subMeshes", sub, static_cast<int>(n)));
    } else if (f.Has("triangles")) {
        subs.push_back(indices(f, "triangles", j.at("triangles"), static_cast<int>(n)));
    }
    // With neither key, the empty list leaves the mesh without triangles. indices() has already
    // applied the checks that setSubMeshes makes, so a bad list fails the load instead of only
    // being logged.
    setSubMeshes(subs);

    const std::vector<float> uv = numbers(f, "uv", 2, n);
    if (!uv.empty()) {
        std::vector<Vector2> list;
        for (long i = 0; i < n; ++i) list.push_back({uv[i * 2], uv[i * 2 + 1]});
        setUv(std::move(list));
    }
    const std::vector<float> rgba = numbers(f, "colors", 4, n);
    if (!rgba.empty()) {
        std::vector<Color> list;
        for (long i = 0; i < n; ++i) list.push_back({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]});
        setColors(std::move(list));
    }

    // The skeleton: bones in order, each parent named and listed before its children.
    std::vector<MeshBone> bones;
    for (const JsonFields& b : f.Objects("bones")) {
        MeshBone bone;
        bone.name = b.RequiredString("name");
        // A second reader over the same object, labelled with the bone's name for the checks that
        // follow.
        const JsonFields named(b.json(), "bone \"" + bone.name + "\"");
        // Names must be unique because parents are looked up by name.
        for (auto& other : bones)
            if (other.name == bone.name) named.Fail("name", "is used by two bones");
        const std::string parent = named.String("parent");
        if (!parent.empty()) {
            // Searches only the bones read so far, so a bone naming itself or a later one keeps
            // parent -1 and fails. This also guarantees the parent-before-child order that
            // setSkeleton relies on.
            for (std::size_t i = 0; i < bones.size(); ++i)
                if (bones[i].name == parent) bone.parent = static_cast<int>(i);
            if (bone.parent < 0) named.Fail("parent", "\"" + parent + "\" is not a bone listed before it");
        }
        bone.localPosition = named.Vec3("position", {});
        const std::vector<float> q = numbers(named, "rotation", 4, -1);
        // The stride check alone would let 8 numbers through, so the exact size is tested here. A
        // missing rotation keeps the default of MeshBone.
        if (q.size() == 4) bone.localRotation = Quaternion{q[0], q[1], q[2], q[3]}.Normalized();
        else if (!q.empty()) named.Fail("rotation", "must be [x, y, z, w]");
        bone.localScale = named.Vec3("scale", {1, 1, 1});
        bones.push_back(std::move(bone));
    }
    // setSkeleton is skipped for a file without bones, so the old skeleton has to be cleared here;
    // the checks below then see a bone count of 0.
    skeleton_.clear();
    boneNames_.clear();
    bindposes_.clear();
    if (!bones.empty()) setSkeleton(std::move(bones));
    // Read after setSkeleton so that explicit matrices replace the ones worked out from the rest
    // pose. Each group of 16 is copied in the column-major order of Matrix4x4::m, so the
    // translation sits at positions 12 to 14.
    const std::vector<float> bind = numbers(f, "bindposes", 16, -1);
    if (!bind.empty()) {
        if (bind.size() / 16 != boneNames_.size())
            f.Fail("bindposes", "has " + std::to_string(bind.size() / 16) + " matrices for " +
                                    std::to_string(boneNames_.size()) + " bones");
        std::vector<Matrix4x4> list(bind.size() / 16);
        for (std::size_t i = 0; i < list.size(); ++i)
            for (int k = 0; k < 16; ++k) list[i].m[k] = bind[i * 16 + static_cast<std::size_t>(k)];
        setBindposes(std::move(list));
    }

    const std::vector<float> bi = numbers(f, "boneIndices", 4, n);
    const std::vector<float> bw = numbers(f, "boneWeights", 4, n);
    // Either both lists are given or neither is; the error names the one that is absent.
    if (bi.empty() != bw.empty()) f.Fail(bi.empty() ? "boneIndices" : "boneWeights", "must come with the other bone list");
    if (!bi.empty()) {
        if (boneNames_.empty()) f.Fail("boneIndices", "need \"bones\"");
        std::vector<BoneWeight> weights(static_cast<std::size_t>(n));
        for (std::size_t v = 0; v < weights.size(); ++v) {
            float sum = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const float index = bi[v * 4 + k], weight = bw[v * 4 + k];
                // Indices arrive as floats, so a fractional one such as 1.5 has to be refused
                // before the cast would cut it to 1.
                if (index != std::floor(index) || index < 0 || index >= static_cast<float>(boneNames_.size()))
                    f.Fail("boneIndices", "vertex " + std::to_string(v) + " names bone " + std::to_string(index) +
                                              ", outside the " + std::to_string(boneNames_.size()) + " bones");
                if (weight < 0) f.Fail("boneWeights", "vertex " + std::to_string(v) + " has a negative weight");
                weights[v].boneIndex[k] = static_cast<int>(index);
                weights[v].weight[k] = weight;
                sum += weight;
            }
            // setBoneWeights would only log this and store nothing; failing here refuses the file.
            // Sums other than 1 are accepted, as that setter rescales them.
            if (sum <= 0) f.Fail("boneWeights", "the weights of vertex " + std::to_string(v) + " sum to 0");
        }
        setBoneWeights(std::move(weights));
    }

    // Normals come last. Working them out below 180 degrees can split vertices and change their
    // number, while the other lists in the file are counted against the original n; the split also
    // copies those lists along, so they must already be set.
    const std::vector<float> normals = numbers(f, "normals", 3, n);
    if (!normals.empty()) {
        std::vector<Vector3> list;
        for (long i = 0; i < n; ++i) {
            Vector3 v{normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]};
            // Stricter than setNormals, which turns a zero normal into straight up without a
            // message.
            if (v.sqrMagnitude() < 1e-12f) f.Fail("normals", "normal " + std::to_string(i) + " has no length");
            list.push_back(v);
        }
        setNormals(std::move(list));
    } else if (n > 0) {
        // The crease angle is read only when the file brings no normals of its own.
        RecalculateNormals(f.Float("creaseAngle", 180, 0, 180));
    }
}

}  // namespace engine
