/*
 * Runs every registration step of the game from one function, in a fixed order: asset types,
 * physics layers, object templates, then scenes.
 */
#include "content/Content.h"

#include "Script/GameRegistration.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/Animals/Spinosaurus.h"
#include "content/Effects/EffectTemplates.h"
#include "content/PhysicsLayers.h"
#include "content/Quests/QuestContent.h"
#include "content/Skills/SkillContent.h"
#include "content/Scenes.h"
#include "content/Skins/SkinTemplates.h"
#include "content/UI/AdViews.h"
#include "content/UI/ItemPanels.h"
#include "content/UI/PlayerScreens.h"
#include "content/UI/SkinScreens.h"
#include "content/UI/StartMenu.h"
#include "content/World/WorldExtras.h"
#include "engine/anim/AnimatorGraph.h"
#include "engine/audio/AudioAssets.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "packages/Registration.h"

namespace content {

// Asset types lead because the template builders load materials, graphs and sounds by type. A new
// template group belongs between the layers and the scenes.
void RegisterAll() {
    engine::RegisterAudioAssetTypes();
    engine::RegisterRenderAssetTypes();
    engine::RegisterAnimationAssetTypes();
    engine::RegisterTextureAssetTypes();
    packages::RegisterAssetTypes();
    game::RegisterAssetTypes();
    // Must precede the animals: their EnsureLayers names the creature layer only if it has no name
    // yet, so a name set here is kept.
    RegisterPhysicsLayers();
    RegisterAnimalTemplates();
    RegisterSpinosaurusTemplate();
    RegisterEffectTemplates();
    RegisterQuestTemplates();
    RegisterSkillEffectTemplates();
    RegisterItemPanelTemplates();
    RegisterWorldTemplates();
    RegisterAdViewTemplates();
    RegisterPlayerScreenTemplates();
    RegisterSkinTemplates();
    RegisterSkinScreenTemplates();
    RegisterStartMenuTemplates();
    RegisterScenes();
}

}  // namespace content
