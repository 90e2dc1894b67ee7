#pragma once
// A small world for skill tests: a flat 128 x 128 terrain at height 5, the player's animal "Wolf"
// with its skills and effect mount, and creatures on the creature layer that count the hits they take.
// Skill assets are made in code under "Skills/"; the content folder is empty, so only they exist.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Script/GameRegistration.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/Skill/ScriptableSkill.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainGenerator.h"
#include "packages/animal/AIControl.h"
#include "packages/animal/Animal.h"
#include "packages/animal/HitTarget.h"
#include "packages/animal/Stats.h"
#include "support/EngineFixture.h"

namespace skill_test {

inline constexpr int kCreatureLayer = 12;
inline constexpr float kGround = 5;

// A creature's statistics stand-in: remembers every hit.
class HitCounter : public engine::Behaviour, public animal::IHitTarget {
public:
    std::vector<float> hits;
    void Damage(float value) override { hits.push_back(value); }
};

class SkillWorld : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        options.contentDir = dataDir / "content";
        std::filesystem::create_directories(options.contentDir / "Resources");
        std::filesystem::create_directories(options.contentDir / "config");
        std::ofstream(options.contentDir / "config" / "app.json") << "{}";
        Restart();
        game::RegisterAssetTypes();
        game::PlayerPrefsKey::isHomePostion = true;
    }
    void TearDown() override {
        game::PlayerPrefsKey::isHomePostion = true;
        EngineFixture::TearDown();
    }

    // Puts a skill asset of kind T named `name` under "Skills/" for this runtime.
    template <class T>
    T& AddSkill(const std::string& name) {
        auto& asset = engine::Resources::Add(std::string(game::ScriptableSkill::ResourceFolder) + "/" + name,
                                             std::make_unique<T>());
        return static_cast<T&>(asset);
    }

    void MakeGround() {
        engine::TerrainGenSettings t;
        t.resolution = 33;
        t.size = {128, 20, 128};
        t.baseHeight = kGround;
        auto& ground = engine::SceneObject::Create("Terrain");
        ground.AddComponent<engine::Terrain>().setTerrainData(engine::TerrainGenerator::Generate(t));
        ground.AddComponent<engine::TerrainCollider>();
    }

    // The player's animal at `at` carrying the named skills in this order (its skill list is built as
    // it is created, from the saved records).
    game::PlayerSkills& MakePlayer(const std::vector<std::string>& skillNames, engine::Vector3 at = {30, kGround, 30}) {
        auto& root = engine::SceneObject::Create("Wolf");
        root.SetActive(false);
        root.transform().setPosition(at);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        root.AddComponent<engine::CapsuleCollider>();
        auto& stats = root.AddComponent<animal::Stats>();
        stats.AddStat("Health", 100);
        auto& controller = root.AddComponent<animal::Animal>();
        controller.rb = &body;
        controller.speedSets.push_back({"Ground", {{"Walk", 1, 1.5f, 240}}});
        root.AddComponent<engine::AudioSource>().playOnAwake = false;
        auto& mount = engine::SceneObject::Create("EffectMount", &root);
        mount.transform().setLocalPosition({0, 0.5f, 1});
        engine::SceneObject::Create("Aim", &mount).transform().setLocalPosition({0, 0, 1});
        auto& skills = root.AddComponent<game::PlayerSkills>();
        skills.effectMount = mount;
        for (auto& n : skillNames) skills.defaultSkills.push_back(&game::ScriptableSkill::Get(n));
        auto& player = root.AddComponent<game::Player>();
        player.mAnimal = &controller;
        player.mStats = &stats;
        player.mSkill = &skills;
        root.SetActive(true);
        player.SetHomePostion();
        return skills;
    }

    // A creature at `at`: body, collider (and a second one when asked), AI control, a renderer below.
    engine::SceneObject& MakeCreature(const std::string& name, engine::Vector3 at, bool twoColliders = false) {
        auto& root = engine::SceneObject::Create(name);
        root.setLayer(kCreatureLayer);
        root.transform().setPosition(at);
        auto& body = root.AddComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        root.AddComponent<engine::CapsuleCollider>();
        if (twoColliders) {
            auto& head = engine::SceneObject::Create("Head", &root);
            head.setLayer(kCreatureLayer);
            head.transform().setLocalPosition({0, 0.5f, 0.8f});
            head.AddComponent<engine::SphereCollider>();
        }
        auto& controller = root.AddComponent<animal::Animal>();
        controller.rb = &body;
        root.AddComponent<animal::AIControl>().animal = &controller;
        root.AddComponent<HitCounter>();
        auto& look = engine::SceneObject::Create("Body", &root);
        look.AddComponent<engine::MeshFilter>().setSharedMesh(&engine::Mesh::Primitive(engine::PrimitiveType::Capsule));
        look.AddComponent<engine::MeshRenderer>().setSharedMaterial(&engine::Material::Create("Fur"));
        return root;
    }

    game::Player& player() { return *game::Player::Instance; }
    float now() { return rt().time().time; }
};

}  // namespace skill_test
