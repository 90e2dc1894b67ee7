#include "Script/AI/ManagerAI.h"

#include <string>

#include "Script/AI/CreatureAI.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"

namespace game {
namespace {
// The suffix the engine gives copies made from a template.
constexpr std::string_view kCloneSuffix = "(Clone)";
}  // namespace

void ManagerAI::Awake() {
    for (engine::SceneObject* creature : engine::FindObjectsWithTag(kCreatureTag)) {
        const std::string& name = creature->name();
        // Copies made at run time are not part of the scene's herd.
        if (name.size() >= kCloneSuffix.size() && name.ends_with(kCloneSuffix)) engine::Destroy(*creature);
        else creaturesList.emplace_back(creature);
    }
    walkableLayer = 1 << walkableLayer;
    treeLayer = 1 << treeLayer;
    if (engine::Ref<engine::Terrain> terrain = engine::Terrain::activeTerrain()) {
        t = terrain;
        tdata = terrain->terrainData();
        tpos = terrain->GetPosition();
        tres = tdata ? static_cast<float>(tdata->heightmapResolution()) : 0;
    }
}

}  // namespace game
