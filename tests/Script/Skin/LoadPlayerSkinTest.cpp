/*
 * Follows a saved skin from the preferences to the animal that LoadPlayer puts into the scene. The
 * set-up writes the skin data and its material as JSON files and registers the templates that they
 * and the loader need. A test then prepares the saved state, makes the skin manager and only after
 * that runs LoadPlayer, whose clone it inspects. One test takes the regular way through UnlockSkin
 * and a restart, the other writes the saved id by hand.
 */
#include <fstream>

#include "Script/LoadPlayer.h"
#include "Script/Skill/Player.h"
#include "Script/Skin/SkinAttachment.h"
#include "Script/Skin/SkinFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"

using namespace engine;

namespace {

// Animal 7's template has a two-slot "Body" and a Player; its skin data lives in the content folder so
// that it is read again after a restart.
class LoadPlayerSkinTest : public skins_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        RegisterRenderAssetTypes();
        // Both material slots start as null, which stands for the animal's own look: a slot that
        // is no longer null was changed by a skin.
        Templates::Register("GameScene/Animal7", [](SceneObject& root) {
            auto& body = SceneObject::Create("AnimalBody", &root).AddComponent<SkinnedMeshRenderer>();
            body.setSharedMesh(&Mesh::Primitive(PrimitiveType::Capsule));
            body.setSharedMaterials({nullptr, nullptr});
            root.AddComponent<game::Player>();
        });
        Templates::Register("Test/Glow", [](SceneObject& root) {
            root.AddComponent<ParticleSystem>().shape.shapeType = ParticleSystemShapeType::SkinnedMeshRenderer;
        });
        auto dir = contentDir / "Resources";
        std::filesystem::create_directories(dir / "SkinData");
        std::filesystem::create_directories(dir / "Test");
        std::ofstream(dir / "Test/Gold.json") << R"({"type": "Material", "color": [1, 0.8, 0.2, 1]})";
        // "BODY" has to find the object "AnimalBody", so the match on renderer names must ignore
        // case. The override lists one material for a body with two slots.
        std::ofstream(dir / "SkinData/Seven.json") << R"({"type": "CharacterSkinData", "characterIndex": 7,
            "defaultSkinId": "plain", "skins": [
              {"skinId": "plain", "isDefault": true},
              {"skinId": "gold", "unlockType": "Free", "hasSpecialEffect": true, "specialEffect": "Test/Glow",
               "materialOverrides": [{"rendererNameContains": "BODY", "materials": ["Test/Gold"]}]}]})";
        game::PlayerPrefsKey::SetCurrentPlayer(7);
    }
    // The clone is looked up by name straight after LoadPlayer is added, without a step in
    // between. The result is null when no such clone exists, so callers assert on it first.
    SceneObject* Load() {
        auto& obj = SceneObject::Create("LoadPlayer");
        obj.AddComponent<game::LoadPlayer>();
        return FindObject("Animal7(Clone)");
    }
};

TEST_F(LoadPlayerSkinTest, the_chosen_skin_is_saved_and_worn_by_the_game_scenes_animal_after_a_restart) {
    {
        auto& manager = MakeManager();
        ASSERT_TRUE(manager.UnlockSkin(7, "gold"));
    }
    // The manager reference ends with the block above, because objects made before the restart
    // must not be used after it.
    Restart();
    MakeManager();
    SceneObject* animal = Load();
    ASSERT_NE(animal, nullptr);
    auto* body = animal->GetComponentInChildren<SkinnedMeshRenderer>();
    const auto materials = body->sharedMaterials();
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], Resources::Load<Material>("Test/Gold"));
    // The single listed material fills the second slot too.
    EXPECT_EQ(materials[1], materials[0]);
    auto* attachment = animal->GetComponent<game::SkinAttachment>();
    ASSERT_NE(attachment, nullptr);
    ASSERT_TRUE(attachment->currentEffect);
    EXPECT_EQ(attachment->currentEffect->parent(), animal);
    EXPECT_EQ(attachment->currentEffect->GetComponent<ParticleSystem>()->shape.skinnedMeshRenderer.get(), body);
}

TEST_F(LoadPlayerSkinTest, a_saved_skin_that_was_never_unlocked_leaves_the_animal_in_its_own_look) {
    prefs().SetString("Character_7_CurrentSkin", "gold");  // saved, but never unlocked
    MakeManager();
    SceneObject* animal = Load();
    ASSERT_NE(animal, nullptr);
    EXPECT_EQ(animal->GetComponentInChildren<SkinnedMeshRenderer>()->sharedMaterials(),
              (std::vector<Material*>{nullptr, nullptr}));
    // A refused skin leaves no attachment component behind, not even an empty one.
    EXPECT_EQ(animal->GetComponent<game::SkinAttachment>(), nullptr);
}

}  // namespace
