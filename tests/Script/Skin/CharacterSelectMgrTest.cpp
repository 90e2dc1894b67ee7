/*
 * Runs the character selection screen against three made-up animals and checks stepping, buying,
 * choosing, and the dressing of the shown model with skins. SetUp registers the model templates,
 * adds materials and skin data, and makes the skin manager; MakeScreen then builds a screen that
 * loads its models from a folder. The tests act through the screen's click and select methods or
 * through the skin manager, and read the results from the widgets, the saved preferences and the
 * model's materials.
 */
#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/UI/PlayerInfoUI.h"
#include "engine/render/Texture.h"
#include "Script/Skin/SkinAttachment.h"
#include "Script/Skin/SkinFixture.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Graphic.h"

using game::CharacterSelectMgr;
using game::SkinInfo;
using game::SkinUnlockType;
using namespace engine;

namespace {

// Models "Test/Characters3/Animal<i>" for three animals priced 0, 500 and 800, each with a "Body" and
// a "Tail" renderer in its own material and its skin data "SkinData/C<i>"; "Test/Characters1" holds
// one model.
void RegisterModels() {
    for (int i = 0; i < 3; ++i)
        Templates::Register("Test/Characters3/Animal" + std::to_string(i), [i](SceneObject& root) {
            for (const char* part : {"Body", "Tail"}) {
                auto& r = SceneObject::Create(part, &root).AddComponent<SkinnedMeshRenderer>();
                r.setSharedMesh(&Mesh::Primitive(PrimitiveType::Capsule));
                // Looked up by name when the model is built, so SetUp can register the templates
                // before it adds the materials and skin data.
                r.setSharedMaterial(Resources::Load<Material>(std::string("Test/Materials/") + part));
            }
            auto& c = root.AddComponent<game::CharacterSelectChar>();
            c.m_Index = i;
            c.skinEffectAnchor = &SceneObject::Create("Anchor", &root);
            auto* skins = Resources::Load<game::CharacterSkinData>("SkinData/C" + std::to_string(i));
            // The price comes to 0 for animal 0, 300 + 200 = 500 for animal 1 and 600 + 200 = 800
            // for animal 2, so just the first one is free.
            c.m_Info = game::CharacterInfo{.name = "Animal" + std::to_string(i),
                                           .price = i * 300 + (i > 0 ? 200 : 0),
                                           .hasSkinSystem = true,
                                           .skinData = skins};
        });
    Templates::Register("Test/Characters1/Animal0", [](SceneObject& root) {
        root.AddComponent<game::CharacterSelectChar>().m_Info = game::CharacterInfo{.name = "Only"};
    });
}

class CharacterSelectTest : public skins_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        RegisterModels();
        // Registered before the skin data, because the red skin fetches this template with
        // Templates::Find.
        Templates::Register("Test/Sparks", [](SceneObject& root) {
            auto& ps = root.AddComponent<ParticleSystem>();
            // The shape asks for a skinned mesh but names no renderer here; the screen has to
            // supply the shown model's.
            ps.shape.shapeType = ParticleSystemShapeType::SkinnedMeshRenderer;
        });
        AddMaterial("Body");
        AddMaterial("Tail");
        auto& white = AddMaterial("White");
        auto& red = AddMaterial("Red");
        // The override keys "BODY" and "tail" differ in case from the parts "Body" and "Tail", so
        // the skins take effect only if names are matched without regard to case. White changes
        // just the body and red just the tail, which lets a test see what is left over from
        // either.
        for (int i = 0; i < 3; ++i)
            AddData("C" + std::to_string(i), i,
                    {SkinInfo{.skinId = "base", .isDefault = true},
                     SkinInfo{.skinId = "white", .unlockType = SkinUnlockType::Free,
                              .materialOverrides = {{"BODY", {&white}}}},
                     SkinInfo{.skinId = "red", .unlockType = SkinUnlockType::Free,
                              .hasSpecialEffect = true, .specialEffect = Templates::Find("Test/Sparks"),
                              .materialOverrides = {{"tail", {&red}}}}},
                    "base");
        manager = &MakeManager();
    }
    CharacterSelectMgr& MakeScreen(const char* folder = "Test/Characters3") {
        auto& obj = SceneObject::Create("CharacterScreen");
        // The screen stays off until its folder and widgets are set, so that it has all of them
        // when it is activated.
        obj.SetActive(false);
        auto& mgr = obj.AddComponent<CharacterSelectMgr>();
        mgr.modelFolder = folder;
        mgr.m_CharactorParent = &SceneObject::Create("Models");
        mgr.leftArrow = &SceneObject::Create("Left", &obj);
        mgr.rightArrow = &SceneObject::Create("Right", &obj);
        mgr.m_InfoContainer = &SceneObject::Create("Info", &obj);
        mgr.m_NameText = SceneObject::Create("Name", &obj).AddComponent<Text>();
        mgr.m_PriceText = SceneObject::Create("Price", &obj).AddComponent<Text>();
        mgr.m_SelectButton = &SceneObject::Create("Select", &obj);
        mgr.m_UnlockButton = &SceneObject::Create("Unlock", &obj);
        mgr.m_SkinCountText = SceneObject::Create("SkinCount", &obj).AddComponent<Text>();
        obj.SetActive(true);
        return mgr;
    }
    // Reads the first material of a part of the shown model. The part must exist, and at(0) throws
    // if its renderer has no materials.
    static Material* materialOf(CharacterSelectMgr& mgr, const char* part) {
        return mgr.m_SelectedTransform->FindChild(part)->GetComponent<Renderer>()->sharedMaterials().at(0);
    }
    game::SkinManager* manager = nullptr;
};

TEST_F(CharacterSelectTest, stepping_wraps_around_and_a_single_model_hides_the_arrows) {
    CharacterSelectMgr& mgr = MakeScreen();
    ASSERT_EQ(mgr.CharacterCount(), 3);
    EXPECT_TRUE(mgr.leftArrow->activeSelf());
    EXPECT_EQ(mgr.SelectedIndex(), 0);
    // One step back from 0 wraps to the last index, 2.
    mgr.SelectPrevious();
    EXPECT_EQ(mgr.SelectedIndex(), 2);
    EXPECT_TRUE(mgr.m_SelectedTransform->activeSelf());
    EXPECT_FALSE(mgr.m_Charactors[0]->activeSelf());
    mgr.SelectNext();
    EXPECT_EQ(mgr.SelectedIndex(), 0);
    // Three steps over three models lead back to 0.
    mgr.SelectNext();
    mgr.SelectNext();
    mgr.SelectNext();
    EXPECT_EQ(mgr.SelectedIndex(), 0);
    // Outside the list nothing changes.
    mgr.SelectCharacter(7);
    EXPECT_EQ(mgr.SelectedIndex(), 0);

    engine::Destroy(mgr.sceneObject());
    Step();
    CharacterSelectMgr& one = MakeScreen("Test/Characters1");
    EXPECT_EQ(one.CharacterCount(), 1);
    EXPECT_FALSE(one.leftArrow->activeSelf());
    EXPECT_FALSE(one.rightArrow->activeSelf());
}

TEST_F(CharacterSelectTest, a_free_animal_is_owned_and_a_saved_player_outside_the_list_shows_the_first) {
    // 9 lies outside the valid range 0 to 2, so the screen has to fall back to the first animal.
    game::PlayerPrefsKey::SetCurrentPlayer(9);
    CharacterSelectMgr& mgr = MakeScreen();
    EXPECT_EQ(mgr.SelectedIndex(), 0);
    EXPECT_EQ(mgr.m_NameText->text, "Animal0");
    // Price 0 counts as unlocked though "PlayerState0" was never written; it is not the current player.
    EXPECT_TRUE(mgr.m_SelectButton->activeSelf());
    EXPECT_FALSE(mgr.m_UnlockButton->activeSelf());
    // Only the base skin counts as owned: white and red have the unlock type Free but have not
    // been unlocked yet.
    EXPECT_EQ(mgr.m_SkinCountText->text, "1/3");
    mgr.SelectNext();
    EXPECT_FALSE(mgr.m_SelectButton->activeSelf());
    EXPECT_TRUE(mgr.m_UnlockButton->activeSelf());
    EXPECT_EQ(mgr.m_PriceText->text, "500");
}

TEST_F(CharacterSelectTest, unlocking_pays_the_price_in_one_save_and_too_few_coins_change_nothing) {
    CharacterSelectMgr& mgr = MakeScreen();
    mgr.SelectNext();
    // One coin short of the price of 500.
    SetCoins(499);
    mgr.UnlockButtonClick();
    EXPECT_EQ(Coins(), 499);
    EXPECT_FALSE(prefs().HasKey("PlayerState1"));
    EXPECT_TRUE(mgr.m_UnlockButton->activeSelf());

    // Exactly the price is enough and leaves 0 coins.
    SetCoins(500);
    mgr.UnlockButtonClick();
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(prefs().GetInt("PlayerState1"), 1);
    // The 1 is what a missing key would return, so reading 2 proves that the value was written.
    EXPECT_EQ(prefs().GetInt("UnlockCharacter", 1), 2);
    // No change is left waiting, so the coins and the unlock were both saved within the click.
    EXPECT_FALSE(prefs().dirty());
    EXPECT_TRUE(mgr.m_SelectButton->activeSelf());
    EXPECT_FALSE(mgr.m_UnlockButton->activeSelf());

    // The player card follows the announcement of the new current animal.
    for (const char* path : {"UI/Player0", "UI/Player1"}) Resources::Add(path, std::make_unique<Sprite>());
    auto& card = SceneObject::Create("PlayerInfo").AddComponent<game::PlayerInfoUI>();
    card.playerIcon = card.sceneObject().AddComponent<Image>();
    Step();
    // Still the first animal's icon: unlocking animal 1 did not make it the current player.
    EXPECT_EQ(card.playerIcon->sprite(), Resources::Load<Sprite>("UI/Player0"));
    int changes = 0;
    // The event is reached through the class and not through one screen; the listener is
    // registered together with a Ref to this one.
    CharacterSelectMgr::OnPlayerChanged.AddListener(engine::Ref<CharacterSelectMgr>(mgr), [&] { ++changes; });
    mgr.SelectButtonClick();
    EXPECT_EQ(game::PlayerPrefsKey::CurrentPlayer(), 1);
    // Nothing is left to select once the shown animal is the current one.
    EXPECT_FALSE(mgr.m_SelectButton->activeSelf());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(card.playerIcon->sprite(), Resources::Load<Sprite>("UI/Player1"));
}

// The worn skin dresses the body; a previewed skin dresses the tail and brings sparks. Going back to
// the worn skin puts the tail's own material back and takes the sparks away.
TEST_F(CharacterSelectTest, a_previewed_skin_leaves_nothing_behind_when_the_worn_skin_is_restored) {
    CharacterSelectMgr& mgr = MakeScreen();
    // No other call follows before the checks, so unlocking a skin also puts it on and updates the
    // open screen.
    ASSERT_TRUE(manager->UnlockSkin(0, "white"));
    Material* body = Resources::Load<Material>("Test/Materials/Body");
    Material* tail = Resources::Load<Material>("Test/Materials/Tail");
    EXPECT_EQ(materialOf(mgr, "Body")->name(), "White");
    // The model's own materials are compared by pointer, so undoing a skin has to bring back the
    // very same asset; skin materials are compared by name.
    EXPECT_EQ(materialOf(mgr, "Tail"), tail);

    auto& data = *manager->GetCharacterSkinData(0);
    // Red was never unlocked, so a preview does not need ownership. It covers only the tail, so
    // the body must drop the worn white and show its own material.
    mgr.PreviewSkinForCurrentCharacter(data.GetSkinById("red"));
    EXPECT_EQ(materialOf(mgr, "Body"), body);
    EXPECT_EQ(materialOf(mgr, "Tail")->name(), "Red");
    auto* shown = mgr.m_SelectedTransform->GetComponent<game::CharacterSelectChar>();
    ASSERT_TRUE(shown->currentSkinEffect);
    EXPECT_EQ(shown->currentSkinEffect->parent()->name(), "Anchor");
    auto* sparks = shown->currentSkinEffect->GetComponent<ParticleSystem>();
    // The template left this renderer empty, so it was filled in when the effect was attached to
    // the model.
    EXPECT_EQ(sparks->shape.skinnedMeshRenderer.get(), mgr.m_SelectedTransform->GetComponentInChildren<SkinnedMeshRenderer>());

    mgr.RestoreCurrentSkin();
    EXPECT_EQ(materialOf(mgr, "Body")->name(), "White");
    EXPECT_EQ(materialOf(mgr, "Tail"), tail);
    EXPECT_FALSE(shown->currentSkinEffect);
}

TEST_F(CharacterSelectTest, the_skin_managers_choice_for_another_animal_shows_that_animal) {
    CharacterSelectMgr& mgr = MakeScreen();
    // Marks animal 2 as owned without making it the current player, which is the state the log
    // message below reports.
    prefs().SetInt("PlayerState2", 1);
    ASSERT_TRUE(manager->UnlockSkin(2, "white"));
    // The screen opened on animal 0 and moved by itself when the manager changed a skin of animal
    // 2.
    EXPECT_EQ(mgr.SelectedIndex(), 2);
    EXPECT_EQ(materialOf(mgr, "Body")->name(), "White");
    // The base skin and the newly unlocked white make 2 of 3.
    EXPECT_EQ(mgr.m_SkinCountText->text, "2/3");
    // The message says that the unlock state of character 2 was refreshed: unlocked is True,
    // currently selected is False.
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "刷新角色 2 解锁状态: 已解锁=True, 当前选中=False"));
}

}  // namespace
