#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "Script/AI/CreatureAI.h"
#include "content/Content.h"
#include "content/scenes/HerdScene.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/terrain/Terrain.h"
#include "support/EngineFixture.h"

namespace {

class HerdScene : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        content::RegisterAll();
    }
};

TEST_F(HerdScene, explore) {
    rt().scenes().Load(std::string(content::kHerdSceneName));
    Step(2);
    auto terrain = engine::Terrain::activeTerrain();
    ASSERT_TRUE(terrain);
    for (int s = 0; s < 300; s += 5) {
        Advance(5);
        for (auto* c : engine::FindObjectsOfType<game::CreatureAI>()) {
            auto p = c->transform().position();
            float g = terrain->SampleHeight(p) + terrain->GetPosition().y;
            std::printf("%3d %-20s %-10s pos(%6.1f %6.1f %6.1f) dy=%5.2f H%5.1f W%5.1f F%5.1f S%5.1f act%d grd%d wat%d%d mv%d st=%s\n", s,
                        c->sceneObject().name().c_str(), c->behavior.c_str(), p.x, p.y, p.z, p.y - g, c->Health,
                        c->Water, c->Food, c->Stamina, c->IsActive, c->IsOnGround, c->IsOnWater, c->IsInWater,
                        c->anm->GetInteger("Move"), "");
        }
    }
}

}  // namespace
