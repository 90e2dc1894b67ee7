#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "packages/hudnav/HUDNavigation.h"
#include "packages/quest/Quest.h"
#include "packages/sky/SkyManager.h"

namespace game {

class SpawnManager;
class UISkillList;

// Creates the player's chosen animal in a game scene, at its saved or the map's default position and
// with the map's scale for it, and points the camera, the sky, the markers and the spawner at it.
class LoadPlayer : public engine::Behaviour {
public:
    // The loader of the current game scene.
    static inline engine::Ref<LoadPlayer> main;

    // The sky that follows the animal (may be unset).
    engine::Ref<sky::SkyManager> skyManager;
    engine::Ref<hudnav::HUDNavigationSystem> hudNavigationSystem;
    engine::Ref<SpawnManager> spawnManager;
    // The HUD's skill list, rebuilt for each animal made (may be unset).
    engine::Ref<UISkillList> UISkillSet;

    // Creates the animal "GameScene/Animal" + the chosen character and sets it up, handing the given
    // quests to its quest journal; returns it, or nullptr (logged) when its template is missing.
    engine::SceneObject* ReloadPlayer(const std::vector<engine::Ref<quest::Quest>>& quests = {});

    // Dresses the animal of `characterIndex` in its saved skin (body materials and special effect); the
    // template's look stays without a skin manager, skin data or current skin.
    static void TryApplySavedSkinToRuntimePlayer(engine::SceneObject* player, int characterIndex);
    // Returns a material list fitted to `targetSlots` slots: unchanged when it already fits (or for no
    // slots), empty slots for an empty list, the one material everywhere, or the list repeated.
    static std::vector<engine::Material*> AdaptMaterials(const std::vector<engine::Material*>& source, int targetSlots);
    // Makes every particle system of the effect whose shape is a skinned mesh emit from skinRender.
    static void ConfigureEffectShape(engine::SceneObject* effectObj, engine::SkinnedMeshRenderer* skinRender);

    void Awake() override;
    void OnDestroy() override;

private:
    // Puts the animal at its saved position in `map`, else at the map's default, with the map's scale
    // for `character`.
    void placeAnimal(engine::SceneObject& animalObj, int character, int map);
    // Points the follow camera at the animal, in the map's camera state.
    void pointCamera(engine::SceneObject& animalObj, int map);
};

}  // namespace game
