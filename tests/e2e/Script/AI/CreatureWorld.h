#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Script/AI/CreatureAI.h"
#include "Script/AI/ManagerAI.h"
#include "engine/core/Math.h"
#include "support/EngineFixture.h"

namespace engine {
class SceneObject;
class TerrainData;
}  // namespace engine

namespace creature_test {

// A small world for the behaviour-AI creatures: a 256 x 256 terrain (flat unless a height function
// is given), optionally a lake, the main camera with the ManagerAI, and creatures from the species
// template. Build() loads it as a scene so that everything wakes together, as in a map.
class CreatureWorld : public testing_support::EngineFixture {
protected:
    static constexpr float kSize = 256;
    static constexpr float kGround = 10;

    void SetUp() override;

    // Heights (world units above the terrain's base) by world x and z.
    std::function<float(float, float)> heightAt = [](float, float) { return kGround; };
    // A trigger box on the "Water" layer whose top is at `waterLevel`, over x/z within the rectangle.
    struct Lake {
        float minX, minZ, maxX, maxZ, waterLevel;
    };
    std::vector<Lake> lakes;
    // Grass: called on the terrain data before the scene is built.
    std::function<void(engine::TerrainData&)> paint;
    engine::Vector3 cameraAt{128, 60, -40};
    engine::Vector3 cameraLooksAt{128, 10, 128};
    std::function<void(game::ManagerAI&)> setupManager;
    // Set before Build: extra objects of the scene (made after the camera, before the creatures).
    std::function<void()> extras;

    struct Placed {
        std::string name;
        engine::Vector3 at;
        float yaw = 0;
        float scale = 1;
        std::function<void(game::CreatureAI&)> setup;
    };
    std::vector<Placed> placed;
    // Adds a creature to be built (on the ground at x/z unless `y` is given).
    void Place(std::string name, float x, float z, float yaw = 0, std::function<void(game::CreatureAI&)> setup = {},
               float scale = 1);

    // Loads the scene and runs its first frame.
    void Build();
    game::CreatureAI& Creature(const std::string& name);
    game::ManagerAI& Manager();
    float GroundAt(float x, float z) const { return heightAt(x, z); }
    // Stops the engine driving a creature, so a test calls its operations itself.
    void Hold(game::CreatureAI& c);

private:
    std::shared_ptr<engine::TerrainData> terrain_;
};

}  // namespace creature_test
