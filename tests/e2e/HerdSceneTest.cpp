#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/ManagerAI.h"
#include "content/Content.h"
#include "content/scenes/HerdScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "support/EngineFixture.h"

namespace {

using game::CreatureAI;
namespace B = game::CreatureBehavior;

class HerdScene : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content::RegisterAll();
    }
};

// What one creature did, sampled every half second.
struct Track {
    std::string name;
    engine::Vector3 windowStart;
    double windowStarted = 0;
    float lastWater = 0, lastFood = 0, lastHealth = 0;
};

engine::Collider* bodyOf(const CreatureAI& c) {
    engine::SceneObject* root = c.sceneObject().FindChild("Armature/Spine/root");
    return root ? root->GetComponent<engine::Collider>() : nullptr;
}

bool travelling(std::string_view b) {
    for (std::string_view s : {B::ToPath, B::ToWaypoint, B::ToWater, B::ToFood, B::ToHunt, B::ToRepose, B::ToHerd,
                               B::ToFriend, B::ToTarget, B::ToFlee})
        if (b == s) return true;
    return false;
}

// The herd map loaded by name and left to itself for five simulated minutes. Every half second each
// creature is checked: its body never goes into the terrain under it (its feet, pulled to the ground by
// a spring, ride a little low while it climbs), and no creature that is
// awake and heading for a goal stays within 3 units of one place for 30 s. Over the run at least one
// creature drinks (its water rises out of the water), one eats (its food rises) and one is bitten or
// struck in a fight (its health drops by a hit's worth in one sample).
TEST_F(HerdScene, the_herd_lives_five_minutes_on_the_ground_drinking_eating_and_fighting) {
    rt().scenes().Load(std::string(content::kHerdSceneName));
    Step(2);
    ASSERT_EQ(engine::Scenes::ActiveSceneName(), content::kHerdSceneName);
    auto terrain = engine::Terrain::activeTerrain();
    ASSERT_TRUE(terrain);
    auto* manager = engine::FindObjectOfType<game::ManagerAI>();
    ASSERT_TRUE(manager);
    ASSERT_GE(manager->creaturesList.size(), 6u);

    constexpr double kWindow = 30;
    constexpr float kHitLoss = 4;
    std::map<const CreatureAI*, Track> tracks;
    std::set<std::string> drank, ate, fought;
    const double start = rt().time().time;
    while (rt().time().time - start < 300) {
        Advance(0.5f);
        const double now = rt().time().time;
        for (auto* c : engine::FindObjectsOfType<CreatureAI>()) {
            const engine::Vector3 p = c->transform().position();
            // The feet ride a little low while the body's spring catches up with a slope; the body
            // itself (its "root" collider) never goes into the ground.
            engine::Collider* bodyShape = bodyOf(*c);
            ASSERT_TRUE(bodyShape) << c->sceneObject().name();
            const engine::Vector3 belly = bodyShape->bounds().center;
            ASSERT_GT(belly.y, terrain->SampleHeight(belly) + terrain->GetPosition().y)
                << c->sceneObject().name() << " went into the terrain at " << now;

            auto [it, fresh] = tracks.try_emplace(c, Track{c->sceneObject().name(), p, now, c->Water, c->Food, c->Health});
            Track& t = it->second;
            if (!fresh) {
                if (c->Water > t.lastWater + 0.01f && !c->IsInWater) drank.insert(t.name);
                if (c->Food > t.lastFood + 0.01f) ate.insert(t.name);
                if (c->Health < t.lastHealth - kHitLoss) fought.insert(t.name);
            }
            t.lastWater = c->Water;
            t.lastFood = c->Food;
            t.lastHealth = c->Health;

            // At its waypoint a creature stays to do what the waypoint asks (drink, eat, sleep).
            const bool atWaypoint = c->behavior == B::ToWaypoint && c->distTGT <= 3 * c->actionDist;
            const bool pursuing = c->Health > 0 && c->IsActive && !CreatureAI::IsZero(c->posTGT) &&
                                  travelling(c->behavior) && !atWaypoint;
            if (!pursuing || engine::Vector3::Distance(p, t.windowStart) > 3) {
                t.windowStart = p;
                t.windowStarted = now;
            }
            ASSERT_LT(now - t.windowStarted, kWindow)
                << t.name << " has stood still while heading for its goal (" << c->behavior << ")";
        }
    }
    EXPECT_FALSE(drank.empty());
    EXPECT_FALSE(ate.empty());
    EXPECT_FALSE(fought.empty());
}

}  // namespace
