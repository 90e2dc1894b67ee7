#pragma once
// Puts a skinned, animated stand-in model on every animal of a scene, for the cost of posing bones:
// a chain of bones, a clip per animator state moving every bone, and each graph copied with its
// states naming those clips.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"

namespace bench {

// A body of `bones` bones in a chain along z, a ring of vertices per bone.
inline engine::Mesh& chainMesh(int bones) {
    engine::Mesh& mesh = engine::Mesh::Create("BenchChain");
    std::vector<engine::Vector3> v;
    std::vector<engine::BoneWeight> w;
    std::vector<int> t;
    std::vector<engine::MeshBone> skeleton;
    for (int b = 0; b < bones; ++b) {
        skeleton.push_back({"Bone" + std::to_string(b), b - 1, {0, b == 0 ? 0.5f : 0.0f, b == 0 ? 0.0f : 0.1f}, {}, {1, 1, 1}});
        for (int s = 0; s < 8; ++s) {
            const float a = static_cast<float>(s) * 0.785f;
            v.push_back({std::cos(a) * 0.3f, 0.5f + std::sin(a) * 0.3f, static_cast<float>(b) * 0.1f});
            engine::BoneWeight bw;
            bw.boneIndex = {b, b > 0 ? b - 1 : 0, 0, 0};
            bw.weight = {0.7f, 0.3f, 0, 0};
            w.push_back(bw);
        }
        if (b > 0)
            for (int s = 0; s < 8; ++s) {
                const int a0 = (b - 1) * 8 + s, a1 = (b - 1) * 8 + (s + 1) % 8, b0 = a0 + 8, b1 = a1 + 8;
                t.insert(t.end(), {a0, b0, a1, a1, b0, b1});
            }
    }
    mesh.setVertices(v);
    mesh.setTriangles(t);
    mesh.setSkeleton(skeleton);
    mesh.setBoneWeights(w);
    mesh.RecalculateNormals();
    return mesh;
}

// A looping clip of one second turning and shifting every bone of the chain over five keys.
inline void addClip(const std::string& path, int bones, float phase) {
    nlohmann::json curves = nlohmann::json::array();
    for (int b = 0; b < bones; ++b) {
        nlohmann::json times = {0, 0.25, 0.5, 0.75, 1}, euler = nlohmann::json::array(), pos = nlohmann::json::array();
        for (int k = 0; k < 5; ++k) {
            const float a = std::sin((static_cast<float>(k) * 0.25f + phase + static_cast<float>(b) * 0.1f) * 6.283f) * 12;
            euler.insert(euler.end(), {a, a * 0.5f, 0});
            pos.insert(pos.end(), {0, b == 0 ? 0.5f + a * 0.002f : 0.0f, b == 0 ? 0.0f : 0.1f});
        }
        curves.push_back({{"bone", "Bone" + std::to_string(b)},
                          {"euler", {{"times", times}, {"values", euler}}},
                          {"position", {{"times", times}, {"values", pos}}}});
    }
    auto clip = std::make_unique<engine::AnimationClip>();
    clip->FromJson({{"length", 1}, {"loop", true}, {"curves", curves}});
    engine::Resources::Add(path, std::move(clip));
}

// Every animal with an animator and a skinned body gets the chain model and clips; gives how many.
inline int animateEveryAnimal(int bones) {
    engine::Mesh& mesh = chainMesh(bones);
    std::map<engine::AnimatorGraph*, engine::AnimatorGraph*> copies;
    int done = 0;
    for (auto* animator : engine::FindObjectsOfType<engine::Animator>(true)) {
        engine::AnimatorGraph* graph = animator->runtimeAnimatorController();
        auto* skin = animator->sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
        if (!graph || !skin) continue;
        auto& copy = copies[graph];
        if (!copy) {
            // The same graph with each state playing the clip of its own name.
            nlohmann::json j = {{"type", "AnimatorGraph"}, {"states", nlohmann::json::array()}};
            nlohmann::json params = nlohmann::json::array();
            for (auto& p : graph->parameters()) {
                static const char* types[] = {"float", "int", "bool", "trigger"};
                params.push_back({{"name", p.name}, {"type", types[static_cast<int>(p.type)]}});
            }
            j["parameters"] = params;
            float phase = 0;
            for (auto& s : graph->states()) {
                j["states"].push_back({{"name", s.name}, {"length", s.length}, {"loop", s.loop}, {"clip", s.name}});
                if (!engine::Resources::Load<engine::AnimationClip>("Bench/Clips/" + s.name)) addClip("Bench/Clips/" + s.name, bones, phase += 0.3f);
            }
            auto g = std::make_unique<engine::AnimatorGraph>();
            g->FromJson(j);
            copy = static_cast<engine::AnimatorGraph*>(&engine::Resources::Add("Bench/Graphs/" + graph->name() + std::to_string(copies.size()), std::move(g)));
        }
        skin->setSharedMesh(&mesh);
        skin->CreateBones(animator->transform());
        animator->setClipFolder("Bench/Clips");
        animator->setRuntimeAnimatorController(copy);
        ++done;
    }
    return done;
}

}  // namespace bench
