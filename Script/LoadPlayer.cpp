/*
 * Creates the animal the player controls from the saved character and scene numbers and connects
 * it to the rest of the scene. ReloadPlayer instantiates the template, places and scales it, aims
 * the camera, hands the object to the sky, HUD and spawner, resets the skill list, passes on
 * quests and finally puts on the saved skin. The order matters, since later steps rely on the
 * animal being placed and registered as Player::Instance. Unusable saves and absent content are
 * logged or skipped; only a missing template stops the load.
 */
#include "Script/LoadPlayer.h"

#include <cmath>
#include <optional>
#include <string>

#include "Script/AI/SpawnManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/UISkillList.h"
#include "Script/Skin/SkinAttachment.h"
#include "Script/Skin/SkinManager.h"
#include "engine/core/Runtime.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainData.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/animal/Animal.h"
#include "packages/animal/FreeLookCamera.h"
#include "packages/animal/ScriptableVariables.h"
#include "packages/quest/QuestJournal.h"

namespace game {

void LoadPlayer::Awake() {
    main = this;
    ReloadPlayer();
}

void LoadPlayer::OnDestroy() {
    // main may already point to a newer LoadPlayer whose Awake ran first; that one must stay.
    if (main.get() == this) main.reset();
}

engine::SceneObject* LoadPlayer::ReloadPlayer(const std::vector<engine::Ref<quest::Quest>>& quests) {
    int n = PlayerPrefsKey::CurrentPlayer();
    const int s = PlayerPrefsKey::SelectedSceneID;
    std::string templatePath = "GameScene/Animal" + std::to_string(n);
    const engine::ObjectTemplate* prefab = engine::Templates::Find(templatePath);
    // The fallback is tried only if animal 0 exists, so otherwise the error below names the
    // template that was really asked for. n changes along with the path because the scale and the
    // skin are chosen by it later.
    if (!prefab && n != 0 && engine::Templates::Find("GameScene/Animal0")) {
        engine::Log::Error("LoadPlayer: the saved player " + std::to_string(n) + " is no animal; animal 0 is played");
        n = 0;
        templatePath = "GameScene/Animal0";
        prefab = engine::Templates::Find(templatePath);
    }
    // Leaving here keeps the camera, sky, HUD and spawner on their former targets.
    if (!prefab) {
        engine::Log::Error("LoadPlayer: no animal template \"" + templatePath + "\"");
        return nullptr;
    }
    // The animal's Player registers itself as Player::Instance while it is created.
    engine::SceneObject& animalObj = engine::Instantiate(*prefab);
    placeAnimal(animalObj, n, s);
    pointCamera(animalObj, s);
    // Called after placeAnimal so that it runs with the animal already at its starting point.
    if (auto* player = animalObj.GetComponent<Player>()) player->SetHomePostion();
    if (skyManager) skyManager->player = animalObj;
    if (hudNavigationSystem) hudNavigationSystem->PlayerTransform = animalObj;
    if (spawnManager) spawnManager->PlayerTrans = animalObj;
    if (UISkillSet) UISkillSet->ResetPlayerSkill();
    // Awake passes no quests, so a journal is needed only when a caller hands some over; null
    // entries are skipped.
    if (!quests.empty()) {
        if (auto* journal = animalObj.GetComponent<quest::QuestJournal>()) {
            for (const auto& q : quests)
                if (q) journal->AddQuest(*q);
        } else {
            engine::Log::Error("LoadPlayer: " + animalObj.name() + " has no quest journal; its quests are not handed over");
        }
    }
    TryApplySavedSkinToRuntimePlayer(&animalObj, n);
    return &animalObj;
}

void LoadPlayer::TryApplySavedSkinToRuntimePlayer(engine::SceneObject* player, int characterIndex) {
    SkinManager* skins = SkinManager::Instance();
    const SkinInfo* skin = player && skins ? skins->GetCurrentSkin(characterIndex) : nullptr;
    if (!skin) return;
    // The animal just made: its Player registered itself while it was created.
    auto* body = Player::Instance ? Player::Instance->playerSkin.get() : nullptr;
    if (body) {
        const auto slots = [body] { return static_cast<int>(body->sharedMaterials().size()); };
        // Overrides are applied in list order, so a later match replaces an earlier one, and
        // overrideMaterialsForAll, set last, beats them all.
        for (const auto& o : skin->materialOverrides)
            if (o.Matches(body->sceneObject().name()) && !o.materials.empty())
                body->setSharedMaterials(AdaptMaterials(MaterialList(o.materials), slots()));
        if (!skin->overrideMaterialsForAll.empty())
            body->setSharedMaterials(AdaptMaterials(MaterialList(skin->overrideMaterialsForAll), slots()));
    }
    if (!skin->hasSpecialEffect || !skin->specialEffect) return;
    auto& attachment = player->GetOrAddComponent<SkinAttachment>();
    // The old effect goes first, so that repeated calls for one animal do not stack effects.
    // Without a body the new effect is still attached, but its emitters keep their template's
    // shape.
    if (attachment.currentEffect) engine::Destroy(*attachment.currentEffect);
    engine::SceneObject& effect = engine::Instantiate(*skin->specialEffect, player);
    attachment.currentEffect = effect;
    ConfigureEffectShape(&effect, body);
}

namespace {
// Beyond this distance from the origin no map of the game reaches (when there is no terrain to ask).
constexpr float kWorldLimit = 100000.0f;

// True when p lies over the active terrain (within its height range's reach) or, without a terrain,
// within kWorldLimit of the origin.
bool WithinMap(engine::Vector3 p) {
    // With a terrain whose base is at y 0 and whose height is 600, y may run from -600 to 1200,
    // while x and z must lie over the terrain itself. A NaN fails the comparisons in both branches
    // and so counts as outside.
    const engine::Ref<engine::Terrain> terrain = engine::Terrain::activeTerrain();
    if (!terrain || !terrain->terrainData())
        return std::fabs(p.x) <= kWorldLimit && std::fabs(p.y) <= kWorldLimit && std::fabs(p.z) <= kWorldLimit;
    const engine::Vector3 corner = terrain->GetPosition(), size = terrain->terrainData()->size();
    return p.x >= corner.x && p.x <= corner.x + size.x && p.z >= corner.z && p.z <= corner.z + size.z &&
           p.y >= corner.y - size.y && p.y <= corner.y + 2 * size.y;
}
}  // namespace

void LoadPlayer::placeAnimal(engine::SceneObject& animalObj, int character, int map) {
    const std::string savedKey = PlayerPrefsKey::SceneSavePositionKey(map);
    const std::string defaultPath = "DefaultPos/DefaultPosScene" + std::to_string(map);
    std::optional<engine::Vector3> position;
    // Only a key that exists can raise this error, so a map without a saved position goes quietly
    // to its default. The unusable text stays in the preferences.
    if (engine::Runtime::Current().prefs().HasKey(savedKey)) {
        position = PlayerPrefsKey::TryLoadVector3FromString(savedKey);
        if (!position || !WithinMap(*position)) {
            engine::Log::Error("LoadPlayer: saved \"" + savedKey + "\" is \"" +
                               engine::Runtime::Current().prefs().GetString(savedKey, "") +
                               "\", not three finite numbers within the map; the animal starts at the map's default position");
            position.reset();
        }
    }
    if (!position) {
        if (auto* def = engine::Resources::Load<animal::Vector3Var>(defaultPath))
            position = def->Value;
        else
            engine::Log::Error("LoadPlayer: no default position \"" + defaultPath +
                               "\"; the animal stays where its template puts it");
    }
    if (position) {
        if (auto* controller = animalObj.GetComponent<animal::Animal>()) controller->Teleport(*position);
        else animalObj.transform().setPosition(*position);
    }

    // The scale depends on both numbers: character 2 on map 1 reads
    // DefaultPos/DefaultScalePlayer2Scene1.
    const std::string scalePath =
        "DefaultPos/DefaultScalePlayer" + std::to_string(character) + "Scene" + std::to_string(map);
    if (auto* scale = engine::Resources::Load<animal::FloatVar>(scalePath))
        animalObj.transform().setLocalScale(engine::Vector3::one() * scale->Value);
    else
        engine::Log::Error("LoadPlayer: no scale \"" + scalePath + "\"; the animal keeps its template's scale");
}

void LoadPlayer::pointCamera(engine::SceneObject& animalObj, int map) {
    auto* camera = engine::FindObjectOfType<animal::FreeLookCamera>();
    if (!camera) return;
    // The target is set before the content checks, so the camera gets the new animal even when no
    // state can be loaded.
    camera->SetTarget(&animalObj);
    // A build without camera content keeps the camera's own state.
    const bool cameraContent = !engine::Resources::AssetPathsUnder("Camera").empty() ||
                               !engine::Resources::TemplatePathsUnder("Camera").empty();
    if (!cameraContent) return;
    const std::string statePath = "Camera/CSState" + std::to_string(map);
    if (auto* state = engine::Resources::Load<animal::CameraState>(statePath)) camera->Set_State(state);
    else engine::Log::Error("LoadPlayer: no camera state \"" + statePath + "\"");
}

// Fits a material list to a renderer's slots. Two materials A, B on five slots give A, B, A, B, A;
// four materials on three slots lose the last. A slot count of 0 or less returns the list as it
// is.
std::vector<engine::Material*> LoadPlayer::AdaptMaterials(const std::vector<engine::Material*>& source, int targetSlots) {
    if (targetSlots <= 0) return source;
    const auto slots = static_cast<std::size_t>(targetSlots);
    // Must come before the modulo below, which would divide by zero for an empty list.
    if (source.empty()) return std::vector<engine::Material*>(slots, nullptr);
    if (source.size() == slots) return source;
    if (source.size() == 1) return std::vector<engine::Material*>(slots, source.front());
    std::vector<engine::Material*> out(slots);
    for (std::size_t i = 0; i < slots; ++i) out[i] = source[i % source.size()];
    return out;
}

void LoadPlayer::ConfigureEffectShape(engine::SceneObject* effectObj, engine::SkinnedMeshRenderer* skinRender) {
    if (!effectObj || !skinRender) return;
    if (!skinRender->sharedMesh()) {
        engine::SceneObject* parent = skinRender->sceneObject().parent();
        engine::Log::Warning("角色 " + (parent ? parent->name() : std::string()) + " 没有找到SkinnedMeshRenderer或Mesh");
        return;
    }
    for (auto* particles : effectObj->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        // Emitters with another shape, or a disabled one, keep their settings; those that emit
        // from a skinned mesh get this animal's renderer, which exists only at run time.
        if (particles->shape.enabled && particles->shape.shapeType == engine::ParticleSystemShapeType::SkinnedMeshRenderer)
            particles->shape.skinnedMeshRenderer = skinRender;
    }
}

}  // namespace game
