#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/util/JsonFields.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// A bar of two quads along z, the back half on "Hips", the front half on "Head", the middle shared.
json barMesh() {
    return json::parse(R"({"type": "Mesh",
      "vertices": [0,0,0, 1,0,0, 0,0,1, 1,0,1, 0,0,2, 1,0,2],
      "triangles": [0,2,1, 1,2,3, 2,4,3, 3,4,5],
      "uv": [0,0, 1,0, 0,0.5, 1,0.5, 0,1, 1,1],
      "bones": [{"name": "Hips", "position": [0.5,0,0]}, {"name": "Head", "parent": "Hips", "position": [0,0,1]}],
      "boneIndices": [0,0,0,0, 0,0,0,0, 0,1,0,0, 0,1,0,0, 1,0,0,0, 1,0,0,0],
      "boneWeights": [1,0,0,0, 2,0,0,0, 1,1,0,0, 3,1,0,0, 1,0,0,0, 1,0,0,0]})");
}

class MeshAsset : public testing_support::EngineFixture {};

TEST_F(MeshAsset, loads_unit_normals_weights_summing_to_one_and_bind_poses_of_the_rest_skeleton) {
    Mesh mesh;
    mesh.FromJson(barMesh());
    ASSERT_EQ(mesh.vertexCount(), 6);
    ASSERT_EQ(mesh.normals().size(), 6u);  // computed: the file has none
    for (const Vector3& n : mesh.normals()) {
        EXPECT_NEAR(n.magnitude(), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(n.y), 1.0f, 1e-5f);  // a flat bar in the xz plane
    }
    for (const BoneWeight& w : mesh.boneWeights()) {
        EXPECT_NEAR(w.weight[0] + w.weight[1] + w.weight[2] + w.weight[3], 1.0f, 1e-6f);
        for (int i : w.boneIndex) EXPECT_TRUE(i >= 0 && i < mesh.boneCount());
    }
    EXPECT_FLOAT_EQ(mesh.boneWeights()[3].weight[0], 0.75f);
    ASSERT_EQ(mesh.boneNames(), (std::vector<std::string>{"Hips", "Head"}));
    // The head bone rests at (0.5, 0, 1): its bind pose carries that point to its own origin.
    Vector3 p = mesh.bindposes()[1].MultiplyPoint({0.5f, 0, 1});
    EXPECT_NEAR(p.magnitude(), 0.0f, 1e-6f);
    EXPECT_EQ(mesh.subMeshCount(), 1);
    EXPECT_EQ(mesh.bounds().size().z, 2.0f);
}

TEST_F(MeshAsset, given_normals_are_made_unit_length_and_sub_meshes_keep_their_runs) {
    json j = barMesh();
    j.erase("triangles");
    j["subMeshes"] = json::parse("[[0,2,1, 1,2,3], [2,4,3]]");
    j["normals"] = json::parse("[0,2,0, 0,3,0, 0,1,0, 0,1,0, 0,5,0, 3,4,0]");
    Mesh mesh;
    mesh.FromJson(j);
    ASSERT_EQ(mesh.subMeshCount(), 2);
    EXPECT_EQ(mesh.subMesh(1).indexStart, 6);
    EXPECT_EQ(mesh.subMesh(1).indexCount, 3);
    EXPECT_NEAR(mesh.normals()[5].x, 0.6f, 1e-6f);
    for (const Vector3& n : mesh.normals()) EXPECT_NEAR(n.magnitude(), 1.0f, 1e-6f);
}

TEST_F(MeshAsset, a_bad_file_is_refused_naming_the_field) {
    struct Case {
        const char* what;
        const char* field;
        std::function<void(json&)> spoil;
    };
    const std::vector<Case> cases = {
        {"vertices not in threes", "vertices", [](json& j) { j["vertices"].push_back(1); }},
        {"a triangle index past the vertices", "triangles", [](json& j) { j["triangles"][0] = 6; }},
        {"a negative triangle index", "triangles", [](json& j) { j["triangles"][0] = -1; }},
        {"uv for fewer vertices", "uv", [](json& j) { j["uv"] = json::parse("[0,0, 1,1]"); }},
        {"a bone index past the bones", "boneIndices", [](json& j) { j["boneIndices"][4] = 2; }},
        {"weights of a vertex summing to 0", "boneWeights",
         [](json& j) { for (int k = 0; k < 4; ++k) j["boneWeights"][k] = 0; }},
        {"a negative weight", "boneWeights", [](json& j) { j["boneWeights"][1] = -0.5; }},
        {"weights without indices", "boneIndices", [](json& j) { j.erase("boneIndices"); }},
        {"an unknown parent bone", "parent", [](json& j) { j["bones"][1]["parent"] = "Tail"; }},
        {"two bones of one name", "name", [](json& j) { j["bones"][1]["name"] = "Hips"; }},
        {"a normal of no length", "normals", [](json& j) { j["normals"] = json(std::vector<float>(18, 0.0f)); }},
        {"a word among the numbers", "vertices", [](json& j) { j["vertices"][0] = "x"; }},
        {"bind poses for another bone count", "bindposes", [](json& j) { j["bindposes"] = json(std::vector<float>(16, 0.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json j = barMesh();
        c.spoil(j);
        Mesh mesh;
        try {
            mesh.FromJson(j);
            ADD_FAILURE() << "accepted";
        } catch (const JsonFieldError& e) {
            EXPECT_EQ(e.key(), c.field) << e.what();
        }
    }
}

TEST_F(MeshAsset, a_crease_angle_splits_the_cube_edges_and_keeps_a_sphere_smooth) {
    const Mesh& cube = Mesh::Primitive(PrimitiveType::Cube);
    EXPECT_EQ(cube.vertexCount(), 24);  // four corners per face
    for (std::size_t t = 0; t < cube.triangles().size(); t += 3) {
        // Every corner of a face has that face's normal.
        const Vector3 a = cube.normals()[static_cast<std::size_t>(cube.triangles()[t])];
        const Vector3 b = cube.normals()[static_cast<std::size_t>(cube.triangles()[t + 2])];
        EXPECT_NEAR(Vector3::Dot(a, b), 1.0f, 1e-5f);
    }
    const Mesh& sphere = Mesh::Primitive(PrimitiveType::Sphere);
    for (int v = 0; v < sphere.vertexCount(); ++v) {
        // Smooth normals of a sphere point away from its centre.
        const Vector3 out = sphere.vertices()[static_cast<std::size_t>(v)].normalized();
        EXPECT_GT(Vector3::Dot(out, sphere.normals()[static_cast<std::size_t>(v)]), 0.95f);
    }
}

TEST_F(MeshAsset, a_skinned_renderer_binds_bones_by_name_again_after_a_model_swap) {
    Mesh& mesh = Mesh::Create("Bar");
    mesh.FromJson(barMesh());
    auto& model = SceneObject::Create("Model");
    auto& skin = SceneObject::Create("Body", &model).AddComponent<SkinnedMeshRenderer>();
    skin.setSharedMesh(&mesh);
    skin.CreateBones(model.transform());
    ASSERT_EQ(skin.bones().size(), 2u);
    EXPECT_EQ(skin.rootBone()->sceneObject().name(), "Hips");
    EXPECT_EQ(skin.bones()[1]->parent(), skin.bones()[0]);

    // The old skeleton goes; a new one with the same names (and a bone more) comes in.
    rt().DestroyImmediate(skin.bones()[0]->sceneObject());
    EXPECT_EQ(skin.bones()[1], nullptr);
    auto& hips = SceneObject::Create("Hips", &model);
    SceneObject::Create("Spine", &hips);
    auto& head = SceneObject::Create("Head", &hips);
    EXPECT_EQ(skin.BindBones(model.transform()), 2);
    EXPECT_EQ(skin.bones()[1], &head.transform());
    EXPECT_EQ(skin.rootBone(), &hips.transform());

    // A name missing under the model is logged and leaves its slot empty.
    rt().DestroyImmediate(head);
    EXPECT_EQ(skin.BindBones(model.transform()), 1);
    EXPECT_EQ(skin.bones()[1], nullptr);
    EXPECT_TRUE(LoggedContaining("bone \"Head\" not found under Model"));
}

TEST_F(MeshAsset, the_bounds_follow_the_posed_bones) {
    Mesh& mesh = Mesh::Create("Bar");
    mesh.FromJson(barMesh());
    auto& model = SceneObject::Create("Model");
    auto& skin = SceneObject::Create("Body", &model).AddComponent<SkinnedMeshRenderer>();
    skin.setSharedMesh(&mesh);
    skin.CreateBones(model.transform());
    EXPECT_NEAR(skin.bounds().max().z, 2.0f, 1e-5f);
    // The head lifted 3 up: the front of the bar (only on the head) goes with it. Each bone's part is
    // taken as a ball around its box, so the box is a little loose but holds the whole bar.
    skin.bones()[1]->setLocalPosition({0, 3, 1});
    skin.MarkPosed();
    EXPECT_GE(skin.bounds().max().y, 3.0f - 1e-5f);
    EXPECT_LT(skin.bounds().max().y, 4.0f);
    EXPECT_LE(skin.bounds().min().y, 0.0f);
    EXPECT_GE(skin.bounds().max().z, 2.0f - 1e-5f);
    std::vector<Matrix4x4> bones;
    skin.BoneMatrices(bones);
    ASSERT_EQ(bones.size(), 2u);
    Vector3 tip = bones[1].MultiplyPoint(mesh.vertices()[4]);
    EXPECT_NEAR(tip.y, 3.0f, 1e-5f);
    EXPECT_NEAR(tip.z, 2.0f, 1e-5f);

    // Without its head bone, the head's vertices stay where the mesh has them on the renderer.
    model.transform().setPosition({10, 0, 0});
    rt().DestroyImmediate(skin.bones()[1]->sceneObject());
    skin.BoneMatrices(bones);
    tip = bones[1].MultiplyPoint(mesh.vertices()[4]);
    EXPECT_NEAR(tip.x, 10.0f, 1e-5f);
    EXPECT_NEAR(tip.z, 2.0f, 1e-5f);
}

}  // namespace
