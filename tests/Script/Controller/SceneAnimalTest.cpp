#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Script/Controller/SceneWildAnimalAction.h"
#include "Script/Controller/SpawnAnimals.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/core/Time.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/TerrainGenerator.h"
#include "support/EngineFixture.h"

using game::SceneWildAnimalAction;
using State = game::SceneWildAnimalAction::State;
using namespace engine;

namespace {

void makeAnimal(SceneObject& root) {
    root.setLayer(LayerMask::NameToLayer("Animal"));
    root.AddComponent<NavMeshAgent>();
    root.AddComponent<Animator>().setRuntimeAnimatorController(
        Resources::Load<AnimatorGraph>("Animals/Graphs/SceneAnimal"));
    root.AddComponent<SceneWildAnimalAction>();
}

// A flat field 100 wide at height 5 with its navigation mesh and free ground tagged "Plane", and one
// animal standing in the middle.
class SceneAnimalTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterAnimationAssetTypes();
        TerrainGenSettings gen;
        gen.resolution = 65;
        gen.size = {100, 20, 100};
        gen.baseHeight = 5;
        terrain = TerrainGenerator::Generate(gen);
        NavMeshBuildSettings settings;
        settings.cellSize = 0.5f;
        settings.tileSize = 32;
        mesh = NavMesh::Bake(settings, terrain.get(), {-50, 0, -50});
        ASSERT_TRUE(mesh);
        NavMesh::SetActive(mesh);
        auto& ground = SceneObject::Create("Ground");
        ground.setTag("Plane");
        auto& box = ground.AddComponent<BoxCollider>();
        box.setCenter({0, 4, 0});
        box.setSize({100, 2, 100});
        auto& obj = SceneObject::Create("Goat");
        obj.transform().setPosition({0, 5, 0});
        makeAnimal(obj);
        animal = obj.GetComponent<SceneWildAnimalAction>();
        ASSERT_NE(animal->anim->runtimeAnimatorController(), nullptr);
        target = &SceneObject::Create("Player");
        Step(3);
    }
    void TearDown() override {
        NavMesh::SetActive(nullptr);
        EngineFixture::TearDown();
    }
    bool running() const { return animal->anim->GetBool("Run"); }
    std::shared_ptr<TerrainData> terrain;
    std::shared_ptr<NavMeshData> mesh;
    SceneWildAnimalAction* animal = nullptr;
    SceneObject* target = nullptr;
};

// Exactly at the stop distance the pursuer stops and faces its target; a little farther it runs on.
TEST_F(SceneAnimalTest, a_pursuer_stops_and_faces_its_target_at_five_units_and_runs_beyond) {
    animal->agent->speed = 0;  // keeps the distances exact
    const Vector3 p = animal->transform().position();
    target->transform().setPosition(p + Vector3{3, 0, 4});
    animal->SetState(target, State::Pursue);
    Step(2);
    EXPECT_FLOAT_EQ(animal->TargetDistance(), 5.0f);
    EXPECT_TRUE(animal->agent->isStopped());
    EXPECT_FALSE(running());
    EXPECT_NEAR(Vector3::Angle(animal->transform().forward(), Vector3{3, 0, 4}), 0, 0.5f);

    target->transform().setPosition(p + Vector3{0, 0, 5.1f});
    Step(2);
    EXPECT_FALSE(animal->agent->isStopped());
    EXPECT_TRUE(running());
}

TEST_F(SceneAnimalTest, an_evading_animal_moves_away_from_its_threat) {
    const Vector3 p = animal->transform().position();
    // Ten units off, a step of the evade target (0.4 x 10 x 0.02) is long enough for the agent to take.
    target->transform().setPosition(p + Vector3{0, 0, -10});
    animal->SetState(target, State::Evade);
    EXPECT_TRUE(running());
    Advance(2);
    const float away = Vector3::Distance(animal->transform().position(), target->transform().position());
    EXPECT_GT(away, 11.0f);
    EXPECT_GT(animal->transform().position().z, p.z);

    animal->SetState(nullptr, State::Nono);
    EXPECT_FALSE(running());
    EXPECT_FALSE(animal->agent->enabled());
}

// The evade target steps past an obstacle (untagged ground), and the search ends when the animal
// stands on its threat or no free ground is found.
TEST_F(SceneAnimalTest, the_evade_target_steps_past_obstacles_and_always_ends) {
    const Vector3 p = animal->transform().position();
    target->transform().setPosition(p + Vector3{0, 0, -10});
    animal->evadeTransform = target;
    const float step = 10 * animal->evadeSpeed * Time::fixedDeltaTime();
    EXPECT_NEAR(animal->EvadeTarget().z, p.z + step, 1e-4f);

    auto& rock = SceneObject::Create("Rock");
    auto& box = rock.AddComponent<BoxCollider>();
    box.setCenter(p + Vector3{0, 0, 0.25f});
    box.setSize({4, 1, 0.5f});
    Physics::SyncTransforms();
    const float z = animal->EvadeTarget().z - p.z;
    EXPECT_GT(z, 0.5f);
    EXPECT_NEAR(z, step * 7, 1e-3f);  // the first step, then three more of twice its length

    box.setSize({4, 1, 1000});
    Physics::SyncTransforms();
    EXPECT_NEAR(animal->EvadeTarget().z - p.z, step * (1 + 2 * SceneWildAnimalAction::kMaxObstacleSteps), 1e-3f);

    target->transform().setPosition(p);
    EXPECT_EQ(animal->EvadeTarget(), p);
}

// A hit inside the 0.5 s cooldown is ignored; one after it plays "Damaged" again.
TEST_F(SceneAnimalTest, hits_inside_the_damage_cooldown_are_ignored) {
    struct Case {
        float gap;
        int hurts;
    } cases[] = {{0.3f, 1}, {0.6f, 2}};
    for (const auto& c : cases) {
        animal->anim->Rebind();
        Advance(1);
        int hurts = 0;
        bool inHurt = false;
        auto watch = [&](float seconds) {
            const double end = rt().time().time + seconds;
            while (rt().time().time < end) {
                Step();
                const bool now = animal->anim->GetCurrentAnimatorStateInfo(0).IsName("Hurt");
                if (now && !inHurt) ++hurts;
                inHurt = now;
            }
        };
        animal->getDamaged();
        watch(c.gap);
        animal->getDamaged();
        watch(1.0f);
        EXPECT_EQ(hurts, c.hurts) << c.gap;
        EXPECT_TRUE(animal->damaged);
        EXPECT_FALSE(animal->Death);
        EXPECT_FALSE(animal->isTakingDamage);
    }
}

// An animal its spawner hides during the cooldown comes back able to be hurt.
TEST_F(SceneAnimalTest, the_damage_cooldown_ends_while_the_animal_is_hidden) {
    animal->getDamaged();
    ASSERT_TRUE(animal->isTakingDamage);
    animal->sceneObject().SetActive(false);
    Advance(1);
    animal->sceneObject().SetActive(true);
    EXPECT_FALSE(animal->isTakingDamage);
}

TEST_F(SceneAnimalTest, an_animal_without_life_dies_on_its_first_hit_and_then_ignores_everything) {
    animal->life = 0;
    animal->SetState(target, State::Pursue);
    animal->getDamaged();
    EXPECT_TRUE(animal->Death);
    EXPECT_FALSE(animal->agent->enabled());
    EXPECT_FALSE(running());
    animal->SetState(target, State::Evade);
    EXPECT_EQ(animal->m_state, State::Pursue);
    Step(5);
    EXPECT_TRUE(animal->anim->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

// The spawner creates only once it is seen; it hides its animals with itself, clears the dead, and
// creates a fresh set when all are gone.
TEST_F(SceneAnimalTest, ambient_animals_appear_when_their_point_comes_into_view_and_not_before) {
    ObjectTemplate goat{"Goat", makeAnimal};
    auto& cam = SceneObject::Create("Main Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 8, -30});
    cam.transform().setEulerAngles({0, 180, 0});  // looking away
    cam.AddComponent<Camera>();
    auto& point = SceneObject::Create("AnimalPoint");
    point.transform().setPosition({0, 5, 0});
    point.AddComponent<SpriteRenderer>();
    auto& spawner = point.AddComponent<game::SpawnAnimals>();
    spawner.objectToSpawn = {&goat};
    spawner.spawnRadius = 6;
    spawner.maxAnimals = 3;
    Step(10);
    EXPECT_TRUE(spawner.SpawnedObjects.empty());

    cam.transform().setEulerAngles({0, 0, 0});
    Step(2);
    ASSERT_EQ(spawner.SpawnedObjects.size(), 1u);  // without group spawning: one
    const Vector3 at = spawner.SpawnedObjects[0]->transform().position();
    EXPECT_LE(Vector2::Distance({at.x, at.z}, {0, 0}), 6.0f);
    EXPECT_EQ(spawner.SpawnedObjects[0]->GetComponent<SceneWildAnimalAction>()->spawn.get(), &spawner);

    spawner.enableGroupSpawning = true;
    cam.transform().setEulerAngles({0, 180, 0});
    Step(2);
    EXPECT_FALSE(spawner.SpawnedObjects[0]->activeSelf());
    cam.transform().setEulerAngles({0, 0, 0});
    Step(2);
    ASSERT_EQ(spawner.SpawnedObjects.size(), 1u);
    EXPECT_TRUE(spawner.SpawnedObjects[0]->activeSelf());

    // The dead one is cleared when the point leaves the view; the next appearance makes three.
    auto* only = spawner.SpawnedObjects[0]->GetComponent<SceneWildAnimalAction>();
    only->life = 0;
    only->getDamaged();
    Ref<SceneObject> dead(only->sceneObject());
    cam.transform().setEulerAngles({0, 180, 0});
    Step(2);
    EXPECT_FALSE(dead);
    EXPECT_TRUE(spawner.SpawnedObjects.empty());
    cam.transform().setEulerAngles({0, 0, 0});
    Step(2);
    EXPECT_EQ(spawner.SpawnedObjects.size(), 3u);

    // A removed animal leaves its spawner's list.
    auto* one = spawner.SpawnedObjects[1]->GetComponent<SceneWildAnimalAction>();
    one->DeathDestory();
    EXPECT_EQ(spawner.SpawnedObjects.size(), 2u);
}

}  // namespace
