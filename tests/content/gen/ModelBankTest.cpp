/*
 * Rebuilds each animal of the bank in memory and holds it against the committed JSON resources,
 * the engine's mesh loader and the animation graphs. The model comes first: clips are made from
 * the built animal, and the far model comes from the same builder given kFarDetail. Geometry is
 * checked twice over, in the generator's own structures and in what engine::Mesh reads back from
 * MeshJson. Every test builds its animals afresh, so nothing passes from one test to another.
 */
#include "content/gen/model/ModelBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimatorGraph.h"
#include "engine/render/Mesh.h"

namespace {
namespace fs = std::filesystem;
using gen::AnimalBank;
using gen::AnimalEntry;

const fs::path kResources = fs::path(ANIMALGAME_CONTENT_DIR) / "Resources";

// Parses without exceptions: a missing or malformed file gives a discarded value, so the caller's
// comparison fails under the animal's name instead of the test throwing. The path is relative to
// Resources and has no extension.
nlohmann::json readJson(const std::string& path) {
    std::ifstream in(kResources / (path + ".json"));
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ModelBank, CommittedModelsAndClipsAreWhatTheGeneratorMakes) {
    for (const AnimalEntry& e : AnimalBank()) {
        SCOPED_TRACE(e.name);
        const gen::Animal a = e.build();
        // Parsed values are compared, not text, so whitespace and key order in the committed file
        // do not matter, but any changed number does.
        EXPECT_EQ(readJson(gen::ModelPath(e.name)), gen::MeshJson(a.model)) << "run scripts/make-models";
        EXPECT_EQ(readJson(gen::FarModelPath(e.name)), gen::MeshJson(e.build(gen::kFarDetail).model)) << "run scripts/make-models";
        for (const gen::Clip& c : e.clips(a))
            EXPECT_EQ(readJson(gen::ClipFolder(e.name) + "/" + c.name), gen::ClipJson(a.model, c)) << c.name << ": run scripts/make-models";
    }
}

TEST(ModelBank, EveryModelIsAValidMeshWhoseVerticesHangOnABoneOfTheirOwnPart) {
    for (const AnimalEntry& e : AnimalBank()) {
        SCOPED_TRACE(e.name);
        const gen::Animal a = e.build();
        engine::Mesh mesh;
        // A failed ASSERT leaves the whole test, not just this animal, so animals later in the
        // bank then go unchecked.
        ASSERT_NO_THROW(mesh.FromJson(gen::MeshJson(a.model)));
        ASSERT_GT(mesh.vertexCount(), 100);
        // The loop below uses a model vertex's index to look up its weight, so the mesh must keep
        // one weight per vertex, in the model's order.
        ASSERT_EQ(mesh.boneWeights().size(), static_cast<std::size_t>(mesh.vertexCount()));
        EXPECT_EQ(mesh.boneCount(), static_cast<int>(a.model.bones.size()));
        for (int i : mesh.triangles()) ASSERT_LT(i, mesh.vertexCount());
        const engine::Bounds b = mesh.bounds();
        // Extents are half sizes, so this is the box's longest side: extents of 0.5, 0.4 and 1
        // give 2. The tolerances below scale with it, which lets one rule fit small and large
        // animals.
        const float size = std::max({b.extents.x, b.extents.y, b.extents.z}) * 2;
        ASSERT_FALSE(a.model.bones.empty());
        std::set<int> used;
        for (std::size_t i = 0; i < a.model.vertices.size(); ++i) {
            const gen::Vertex& v = a.model.vertices[i];
            const engine::BoneWeight& w = mesh.boneWeights()[i];
            // Skinning is rigid: the first slot names the vertex's one bone and carries the full
            // weight.
            ASSERT_EQ(w.boneIndex[0], v.bone);
            ASSERT_FLOAT_EQ(w.weight[0], 1);
            used.insert(v.bone);
            // A vertex hangs on a bone of the part it lies in: the head's ahead of the hips, the tail's
            // behind them, a leg's below its hip.
            const engine::Vector3 at = a.model.ModelPosition(v);
            const std::string& part = a.model.partOfBone[static_cast<std::size_t>(v.bone)];
            const float rootZ = a.model.RestPosition(0).z;
            // Forward is +z, measured from bone 0 at rest. With a size of 2, a head vertex may lie
            // up to 0.5 behind that bone.
            if (part == "head") ASSERT_GT(at.z, rootZ - 0.25f * size) << "vertex " << i;
            if (part == "tail") ASSERT_LT(at.z, rootZ + 0.25f * size) << "vertex " << i;
            if (part == "leg") {
                int hip = v.bone;
                // Climbs to the topmost bone of this leg, stopping where the parent belongs to
                // another part. The test for a parent must come first, since a root's negative
                // parent would index outside partOfBone.
                while (a.model.bones[static_cast<std::size_t>(hip)].parent >= 0 &&
                       a.model.partOfBone[static_cast<std::size_t>(a.model.bones[static_cast<std::size_t>(hip)].parent)] == "leg")
                    hip = a.model.bones[static_cast<std::size_t>(hip)].parent;
                ASSERT_LT(at.y, a.model.RestPosition(hip).y + 0.1f * size) << "vertex " << i;
            }
        }
        // Every bone moves something but the joints that only carry others.
        for (std::size_t bone = 0; bone < a.model.bones.size(); ++bone)
            if (!used.count(static_cast<int>(bone)))
                EXPECT_TRUE(a.model.partOfBone[bone] == "body" || a.model.partOfBone[bone] == "leg") << a.model.bones[bone].name;
        // Walkers stand on the ground (their origin's height): feet neither float nor sink.
        const bool swims = a.rig.kind == gen::PlanKind::Fish || a.rig.kind == gen::PlanKind::Dolphin;
        // The tolerance is a share of the height: an animal 2 units tall may have its lowest point
        // 0.06 above or below zero.
        if (!swims) EXPECT_NEAR(b.min().y, 0, 0.03f * b.size().y);
    }
}

// The far model is drawn in the full one's place on the same bones: the same skeleton, every part
// still there, in well under half the triangles.
TEST(ModelBank, TheFarModelHangsTheSamePartsOnTheSameSkeletonInFewerTriangles) {
    for (const AnimalEntry& e : AnimalBank()) {
        SCOPED_TRACE(e.name);
        const gen::Animal full = e.build();
        const gen::Animal far = e.build(gen::kFarDetail);
        engine::Mesh fullMesh, farMesh;
        ASSERT_NO_THROW(fullMesh.FromJson(gen::MeshJson(full.model)));
        ASSERT_NO_THROW(farMesh.FromJson(gen::MeshJson(far.model)));
        EXPECT_EQ(farMesh.boneNames(), fullMesh.boneNames());
        ASSERT_EQ(far.model.bones.size(), full.model.bones.size());
        // Parents and offsets are compared index by index, because vertices refer to bones by
        // number: bone b must be the same joint in both models.
        for (std::size_t b = 0; b < full.model.bones.size(); ++b) {
            EXPECT_EQ(far.model.bones[b].parent, full.model.bones[b].parent);
            EXPECT_FLOAT_EQ((far.model.bones[b].offset - full.model.bones[b].offset).magnitude(), 0);
        }
        std::set<int> fullBones, farBones;
        for (const gen::Vertex& v : full.model.vertices) fullBones.insert(v.bone);
        for (const gen::Vertex& v : far.model.vertices) farBones.insert(v.bone);
        // Equal sets mean that the far model neither drops the last vertex of a bone nor hangs one
        // on a bone the full model leaves bare.
        EXPECT_EQ(farBones, fullBones) << "every part keeps its shape";
        // The sizes count indices, three to a triangle, which leaves the ratio the same. A full
        // model with 3000 indices allows the far one fewer than 1500.
        EXPECT_LT(farMesh.triangles().size() * 2, fullMesh.triangles().size());
        for (int i : farMesh.triangles()) ASSERT_LT(i, farMesh.vertexCount());
        // The same box within a few centimetres: nothing shrinks or grows at the switch.
        const engine::Bounds a = fullMesh.bounds(), b = farMesh.bounds();
        // Both limits are relative to the full box's half diagonal: if that is 2, the centre may
        // move by less than 0.1 and the extents may differ by less than 0.2.
        EXPECT_LT((a.center - b.center).magnitude(), 0.05f * a.extents.magnitude());
        EXPECT_LT((a.extents - b.extents).magnitude(), 0.1f * a.extents.magnitude());
    }
}

TEST(ModelBank, TheClipsCoverEveryStateOfTheAnimalsGraphAndTurnOnlyItsBones) {
    for (const AnimalEntry& e : AnimalBank()) {
        SCOPED_TRACE(e.name);
        const gen::Animal a = e.build();
        std::set<std::string> clips;
        for (const gen::Clip& c : e.clips(a)) {
            clips.insert(c.name);
            // Clips refer to bones by name, and Find gives a negative index for a name the
            // skeleton lacks.
            for (const std::string& bone : c.Bones()) EXPECT_GE(a.model.Find(bone), 0) << c.name << " turns " << bone;
        }
        const nlohmann::json graph = readJson(e.graph);
        ASSERT_TRUE(graph.contains("states")) << e.graph;
        for (const auto& state : graph["states"]) {
            std::vector<std::string> names;
            // A state either blends several motions, each with its own clip, or plays a single
            // one. Both forms end up in one list, so every name is checked alike.
            if (state.contains("blend"))
                for (const auto& m : state["blend"]["motions"]) names.push_back(m["clip"]);
            else names.push_back(state.value("clip", ""));
            for (const std::string& n : names) EXPECT_TRUE(clips.count(n)) << state["name"] << " plays \"" << n << "\"";
        }
    }
}

// Over one gait cycle each foot lifts and plants, and while planted it keeps (nearly) still on the
// ground as the body moves on at the clip's speed.
TEST(ModelBank, FeetPlantedInAGaitDoNotSlide) {
    for (const AnimalEntry& e : AnimalBank()) {
        const gen::Animal a = e.build();
        const auto clips = e.clips(a);
        for (const gen::GaitClipInfo& g : e.gaits) {
            SCOPED_TRACE(e.name + " " + g.clip);
            const auto it = std::find_if(clips.begin(), clips.end(), [&](const gen::Clip& c) { return c.name == g.clip; });
            ASSERT_NE(it, clips.end());
            const gen::Clip& clip = *it;
            // Samples include both ends of the cycle, 1601 positions in all, so the neighbours i -
            // 1 and i + 1 exist for every i the second loop visits. A clip of 0.8 s gives a dt of
            // 0.0005 s.
            constexpr int kSamples = 1600;
            const float dt = clip.length / kSamples;
            for (const gen::Leg& leg : a.rig.legs) {
                std::vector<engine::Vector3> foot;
                for (int i = 0; i <= kSamples; ++i) {
                    const float t = dt * static_cast<float>(i);
                    engine::Vector3 p = gen::BoneWorldPositions(a.model, clip, t)[static_cast<std::size_t>(leg.foot)];
                    // The clip animates the foot on a body that stays put, so a planted foot has
                    // to sweep backwards at g.speed for this sum to hold still. At speed 1.5 the
                    // body is 0.3 further on after 0.2 s.
                    p.z += g.speed * t;  // the body moves on
                    foot.push_back(p);
                }
                float low = 1e9f, high = -1e9f;
                for (const auto& p : foot) low = std::min(low, p.y), high = std::max(high, p.y);
                EXPECT_GT(high - low, 0.05f * a.rig.legLength) << "the foot lifts";
                int planted = 0, sliding = 0;
                for (int i = 1; i < kSamples; ++i) {
                    // Planted means within half a percent of the leg's length of the foot's lowest
                    // point: for a leg of 0.8, a band of 0.004.
                    if (foot[i].y > low + 0.005f * a.rig.legLength) continue;
                    ++planted;
                    // Central difference over two steps with height left out, giving speed along
                    // the ground. At a gait speed of 1.5, anything over 0.15 counts as sliding.
                    const float ground = (engine::Vector3{foot[i + 1].x, 0, foot[i + 1].z} - engine::Vector3{foot[i - 1].x, 0, foot[i - 1].z}).magnitude() / (2 * dt);
                    if (ground > 0.1f * g.speed) ++sliding;
                }
                EXPECT_GT(planted, kSamples / 10) << "the foot plants";
                // One planted sample in twenty may slide, rounded down: 400 planted samples allow
                // 20. That leaves room for the moments of landing and lifting.
                EXPECT_LE(sliding, planted / 20) << "of " << planted << " planted samples, " << sliding << " slide";
            }
        }
    }
}

}  // namespace
