/*
 * Builds the in-game HUD in code: each builder creates a group of objects under the canvas and
 * stores them in the GameSceneUI component, which drives them afterwards. Control comes back
 * through button callbacks that call that component; the attack buttons go straight to the
 * player's animal instead, and the video buttons are left without an action. The item and quest
 * panels are not built here but looked up in the scene, so they have to exist before AddGameHud is
 * called. Extensions then add to the finished HUD, and last the sibling order is set so that
 * dialogs draw on top.
 */
#include "content/UI/GameHud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Script/Skill/XTweenScale.h"
#include "Script/UI/CoinsBarUI.h"
#include "Script/Quest/UIQuestList.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/Skill/Player.h"
#include "packages/animal/Animal.h"
#include "content/Animals/AnimalTemplates.h"
#include "content/UI/MenuBuild.h"
#include "content/UI/UiBuild.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SafeAreaInset.h"
#include "engine/ui/UiRect.h"
#include "packages/quest/QuestGiver.h"

namespace content {
namespace {
using engine::SceneObject;
using game::GameSceneUI;
namespace m = content::menu;

// A one-colour sprite made in code under `path`, or the one content already has there.
engine::Sprite* sprite(const std::string& path, engine::Color color) {
    // Content wins over the made sprite: the colour counts only when nothing is found under the
    // path.
    if (auto* s = engine::Resources::Load<engine::Sprite>(path)) return s;
    auto texture = std::make_shared<engine::Texture>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) texture->SetPixel(x, y, color);
    return static_cast<engine::Sprite*>(&engine::Resources::Add(path, engine::Sprite::Create(texture)));
}

// A round one-colour sprite made in code under `path` (the action buttons' backgrounds), or the one
// content already has there.
engine::Sprite* disc(const std::string& path, engine::Color color) {
    if (auto* s = engine::Resources::Load<engine::Sprite>(path)) return s;
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - kSize / 2.0f, static_cast<float>(y) + 0.5f - kSize / 2.0f);
            // Alpha runs from 1 to 0 over the last pixel of the radius, which smooths the rim: up
            // to distance 31 it is 1, at 31.5 it is 0.5, from 32 on it is 0. The alpha of `color`
            // is not used, and clear pixels keep the colour so that filtering adds no dark edge.
            texture->SetPixel(x, y, {color.r, color.g, color.b, std::clamp(kSize / 2.0f - d, 0.0f, 1.0f)});
        }
    return static_cast<engine::Sprite*>(&engine::Resources::Add(path, engine::Sprite::Create(texture)));
}

// A button calling `op` on the HUD (nothing once the HUD is gone).
template <class F>
engine::Button& hudButton(SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                          const char* term, engine::Ref<GameSceneUI> hud, F op, engine::Vector2 anchor = {0.5f, 0.5f}) {
    // `op` gets the HUD as an argument and should not capture it: the reference is tested here on
    // each press, for every button made this way.
    return m::MakeButton(parent, name, size, at, term, [hud, op] {
        if (hud) op(*hud);
    }, anchor);
}

// A quick-use button shows the potion it drinks, its caption below the picture.
void potionPicture(engine::Button& button, const char* icon) {
    ui::Icon(button.sceneObject(), "Icon", icon, {64, 64}, {0, 14});
    // The caption moves down only if the button has one. In a 120-high button the picture then
    // spans -18 to 46 and the caption -58 to -22, so they do not touch.
    if (auto* caption = button.sceneObject().FindChild("Text")) {
        auto& rect = caption->GetOrAddComponent<engine::UiRect>();
        rect.setSizeDelta({120, 36});
        rect.setAnchoredPosition({0, -40});
    }
}

void buildPlayerCard(SceneObject& canvas, GameSceneUI& hud) {
    // Placed by its centre from the top left corner: 280 less half of 520, and 105 less half of
    // 170, leave a margin of 20 on both sides.
    auto& card = m::Box(canvas, "PlayerCard", {520, 170}, {280, -105}, {0, 1});
    card.AddComponent<engine::SafeAreaInset>();
    m::Rounded(card, m::kPanelColor);
    hud.playerIcon = m::Fill(m::Box(card, "PlayerIcon", {130, 130}, {-175, 0}), {1, 1, 1, 1});
    hud.playerGender = m::Fill(m::Box(card, "PlayerGender", {40, 40}, {-120, 55}), {1, 1, 1, 1});
    hud.genderSprite = {sprite("UI/HUD/Male", {0.3f, 0.5f, 1, 1}), sprite("UI/HUD/Female", {1, 0.4f, 0.6f, 1})};
    m::Label(card, "LevelCaption", {90, 40}, {-40, 55}, 24, "HUD_Level");
    hud.playerLevel = m::Label(card, "PlayerLevel", {80, 40}, {40, 55}, 28);
    hud.PlayerHealth = m::Bar(card, "HealthBar", {330, 34}, {70, 5}, {0.85f, 0.15f, 0.15f, 1});
    // Hung on the parent of the object Bar returns, so the text is a later sibling of it: it draws
    // above it and is not part of it.
    hud.bloodBarText = m::Label(*hud.PlayerHealth->sceneObject().parent(), "HealthText", {330, 34}, {}, m::kSmallSize);
    hud.PlayerLevelExp = m::Bar(card, "ExpBar", {330, 30}, {70, -42}, {0.95f, 0.8f, 0.2f, 1});
    hud.playerExpText = m::Label(*hud.PlayerLevelExp->sceneObject().parent(), "ExpText", {330, 30}, {}, m::kSmallSize);
    // Read on the dark track and on the light fill alike.
    for (auto* text : {hud.bloodBarText.get(), hud.playerExpText.get()}) {
        auto& edge = text->sceneObject().AddComponent<engine::Outline>();
        edge.effectColor = {0, 0, 0, 0.85f};
        edge.effectDistance = {2, -2};
    }
}

void buildActionButtons(SceneObject& column, GameSceneUI& hud) {
    engine::Ref<GameSceneUI> ref(hud);
    hud.JumpBtn = hudButton(column, "JumpBtn", {150, 150}, {0, 170}, "HUD_Jump", ref, [](GameSceneUI& h) {
        h.SetPlayerRush();
    }).sceneObject();
    auto& attack = m::Box(column, "AttackBtn", {190, 190}, {-190, 40});
    hud.AttackBtnBG = m::Fill(attack, {1, 1, 1, 1});
    hud.AttackBGSprite = disc("UI/HUD/AttackBG", {0.8f, 0.3f, 0.2f, 1});
    hud.AttackBGSpriteNoJump = disc("UI/HUD/AttackBGNoJump", {0.6f, 0.3f, 0.5f, 1});
    // Both start the animal's first attack; the HUD shows the one that fits land or water.
    auto attackNow = [] {
        // Looked up at each tap, because there may be no player yet, or one without an animal; the
        // tap then does nothing.
        if (game::Player::Instance && game::Player::Instance->mAnimal)
            game::Player::Instance->mAnimal->Mode_Activate(animal::ModeID::Attack1);
    };
    hud.AttackGroundBtn = m::MakeButton(attack, "AttackGroundBtn", {190, 190}, {}, "HUD_Attack", attackNow).sceneObject();
    hud.AttackSwimBtn = m::MakeButton(attack, "AttackSwimBtn", {190, 190}, {}, "HUD_SwimAttack", attackNow).sceneObject();
    // The background picture shows through: the buttons only take the tap.
    for (auto* b : {hud.AttackGroundBtn.get(), hud.AttackSwimBtn.get()}) b->GetComponent<engine::Image>()->color = {1, 1, 1, 0};
    // The two attack buttons cover the same box, so only one should be active; the HUD starts out
    // with the land one.
    hud.AttackSwimBtn->SetActive(false);
    auto& speed = hudButton(column, "SpeedButton", {150, 150}, {0, -30}, "HUD_Speed", ref, [](GameSceneUI& h) {
        h.ChangeSpeed();
    });
    hud.SpeedButton = speed.sceneObject();
    hud.SpeedImage = speed.sceneObject().GetComponent<engine::Image>();
    hud.speedBtnSprites = {disc("UI/HUD/Speed1", {0.3f, 0.7f, 0.3f, 1}), disc("UI/HUD/Speed2", {0.8f, 0.7f, 0.2f, 1}),
                           disc("UI/HUD/Speed3", {0.9f, 0.3f, 0.2f, 1})};
    hud.SprayWaterBtn = hudButton(column, "SprayWaterBtn", {150, 150}, {-190, -150}, "HUD_Spray", ref,
                                  [](GameSceneUI& h) { h.SetPlayerSprayWater(); })
                            .sceneObject();
    // Positions count from the column's centre, so -380 puts the 120-wide potion buttons at -440
    // to -320, left of the 600-wide column's edge at -300.
    potionPicture(hudButton(column, "ExpPotionBtn", {120, 120}, {-380, -150}, "HUD_ExpPotion", ref,
                            [](GameSceneUI& h) { h.QuickUseExpPotion(); }),
                  "Items/Icons/1001");
    potionPicture(hudButton(column, "HealthPotionBtn", {120, 120}, {-380, 0}, "HUD_HealthPotion", ref,
                            [](GameSceneUI& h) { h.QuickUseHealthPotion(); }),
                  "Items/Icons/1021");
}

void buildMenu(SceneObject& menu, GameSceneUI& hud) {
    engine::Ref<GameSceneUI> ref(hud);
    hudButton(menu, "MissionButton", {150, 80}, {-170, 0}, "HUD_Missions", ref,
              [](GameSceneUI& h) { h.ShowPanel("MissionPanel"); });
    hudButton(menu, "ExitButton", {150, 80}, {0, 0}, "HUD_Exit", ref, [](GameSceneUI& h) { h.ShowPanel("ExitPanel"); });
    // Centred near the upper right corner of the missions button, which ends at x -95 and y 40,
    // and made after the button so that it draws over it. The new mark below sits on the upper
    // left corner in the same way.
    auto& badge = m::Box(menu, "QuestBadge", {44, 44}, {-110, 35});
    m::Rounded(badge, m::kDangerColor);
    hud.QuestPoint = badge;
    hud.QuestPointNum = m::Label(badge, "QuestPointNum", {44, 44}, {}, 22);
    badge.SetActive(false);
    auto& fresh = m::Box(menu, "QusetNew", {30, 30}, {-240, 35});
    m::Rounded(fresh, m::kCoinColor);
    hud.QusetNew = fresh;
    fresh.SetActive(false);
    // The coin counter, left of the row so it stays on screen; its scale tween (the HUD's GoldTween) pops
    // it when gameplay asks.
    auto& coins = m::Box(menu, "CoinCounter", {180, 70}, {-390, 0});
    m::Rounded(coins, m::kPanelColor);
    auto& gold = m::Label(coins, "GoldText", {120, 70}, {25, 0}, 30);
    gold.color = m::kCoinColor;
    coins.AddComponent<game::CoinsBarUI>().GoldText = gold;
    ui::Icon(coins, "CoinIcon", ui::kCoinIcon, {44, 44}, {-60, 0});
    auto& pop = coins.AddComponent<game::XTweenScale>();
    pop.from = {1.3f, 1.3f, 1};
    pop.to = {1, 1, 1};
    pop.duration = 0.3f;
    // Left disabled so that the counter does not shrink from 1.3 to its normal size as soon as the
    // HUD runs.
    pop.setEnabled(false);
    hud.GoldTween = pop;
    // The rewarded-video entries; UpdateAdsButton shows them while a video is ready.
    hud.AddBtn = hudButton(menu, "AddBtn", {170, 80}, {205, 0}, "HUD_Video", ref, [](GameSceneUI& h) {
        h.ShowVideoPanel();
    }).sceneObject();
    m::VideoOfferFace(*hud.AddBtn, 170);
    // A quiet offer beside the menu's actions (and the coin colour reads on it).
    hud.AddBtn->GetComponent<engine::Image>()->color = m::kQuietColor;
    // A dot inside the upper right corner, 3 units from both edges (16 less half of 26); it takes
    // no pointer hits.
    hud.VideoBtn = m::Box(*hud.AddBtn, "VideoBtn", {26, 26}, {-16, -16}, {1, 1});
    m::Rounded(*hud.VideoBtn, m::kDangerColor).raycastTarget = false;
}

void buildPanels(SceneObject& panels, GameSceneUI& hud) {
    engine::Ref<GameSceneUI> ref(hud);
    // The name given to a dialog is what ShowPanel and HidePanel are called with, so a rename has
    // to be made in both places.
    auto& exit = m::Dialog(panels, "ExitPanel", {700, 360}, nullptr, false);
    m::Label(exit, "Question", {640, 120}, {0, 80}, 34, "HUD_ExitQuestion");
    hudButton(exit, "BackButton", {260, 90}, {-150, -90}, "HUD_BackToMenu", ref, [](GameSceneUI& h) {
        h.BackToStartScene();
    });
    // Staying is the quiet answer.
    hudButton(exit, "CancelButton", {260, 90}, {150, -90}, "HUD_Cancel", ref, [](GameSceneUI& h) {
        h.HidePanel("ExitPanel");
    }).sceneObject().GetComponent<engine::Image>()->color = m::kQuietColor;

    auto& noCoin = m::Dialog(panels, "NoCoinPanel", {700, 320}, nullptr, false);
    m::Label(noCoin, "Message", {640, 120}, {0, 60}, 32, "HUD_NoCoins");
    hudButton(noCoin, "ShopButton", {260, 90}, {-150, -90}, "HUD_Shop", ref, [](GameSceneUI& h) {
        // Closed first so the two dialogs are not open together. "ItemShopPanel" is the HUD's name
        // for the shop; the object in the scene is called "ShopPanel" and is adopted further down.
        h.HidePanel("NoCoinPanel");
        h.ShowPanel("ItemShopPanel");
    });
    hudButton(noCoin, "CloseButton", {260, 90}, {150, -90}, "HUD_Close", ref, [](GameSceneUI& h) {
        h.HidePanel("NoCoinPanel");
    });

    auto& revive = m::Dialog(panels, "RevivePanel", {760, 460}, nullptr, false);
    hud.RevivePanel = revive;
    m::Label(revive, "Title", {700, 100}, {0, 150}, 40, "HUD_Revive");
    hud.ReviveCoinsText = m::Label(revive, "ReviveCoinsText", {300, 60}, {0, 50}, 34);
    hud.RevivePanelCoinBtn = hudButton(revive, "RevivePanelCoinBtn", {300, 90}, {-170, -100}, "HUD_ReviveCoins", ref,
                                       [](GameSceneUI& h) { h.CoinRevive(); })
                                 .sceneObject();
    // Made without an action: AddHudAdButtons, one of the extensions, connects it later. It starts
    // hidden, which leaves paying coins and closing as the choices.
    hud.RevivePanelAdsBtn = m::MakeButton(revive, "RevivePanelAdsBtn", {300, 90}, {170, -100}, "HUD_ReviveVideo", {})
                                .sceneObject();
    hud.RevivePanelAdsBtn->SetActive(false);
    hud.RevivePanelCloseBtn = hudButton(revive, "RevivePanelCloseBtn", {70, 70}, {340, 190}, "HUD_CloseX", ref,
                                        [](GameSceneUI& h) { h.HideRevivePanel(); })
                                  .sceneObject();

    auto& gameOver = m::Dialog(panels, "GameOverPanel", {760, 400}, nullptr, false);
    hud.GameOverPanel = gameOver;
    m::Label(gameOver, "Title", {700, 120}, {0, 90}, 48, "HUD_GameOver");
    hudButton(gameOver, "BackButton", {300, 90}, {0, -100}, "HUD_BackToMenu", ref, [](GameSceneUI& h) {
        h.BackToStartScene();
    });

    auto& video = m::Dialog(panels, "VideoPanel", {760, 420}, nullptr, false);
    hud.VideoPanel = video;
    m::Label(video, "Offer", {700, 120}, {0, 90}, 34, "HUD_VideoOffer");
    // Not a revive, whatever the name says: this is the watch button of the coin video, and it too
    // gets its action from AddHudAdButtons.
    hud.AdsReviveBtn = m::MakeButton(video, "AdsReviveBtn", {300, 90}, {-170, -100}, "HUD_Watch", {}).sceneObject();
    // Watching is the offer's one accent; closing is the quiet way out.
    hudButton(video, "CloseButton", {300, 90}, {170, -100}, "HUD_Close", ref, [](GameSceneUI& h) {
        h.HideVideoPanel();
    }).sceneObject().GetComponent<engine::Image>()->color = m::kQuietColor;

    auto& fish = SceneObject::Create("FishEffect", &panels);
    m::Stretch(fish);
    // A violet tint at a quarter strength over the whole parent; it takes no pointer hits, so the
    // HUD beneath can still be used while it shows.
    m::Fill(fish, {0.4f, 0.2f, 0.6f, 0.25f}).raycastTarget = false;
    hud.FishEffectObj = fish;
    fish.SetActive(false);
}

// The item and quest panels of the scene become the HUD's.
void adoptScenePanels(GameSceneUI& hud) {
    auto find = [](const char* name) -> SceneObject* {
        for (auto* root : engine::Runtime::Current().AllRoots())
            if (auto* found = root->FindChild(name)) return found;
        return nullptr;
    };
    // Each panel is optional: one that is not in the scene leaves its HUD fields as they were.
    if (auto* bag = find("InventoryPanel")) {
        hud.InventoryPanel = bag;
        hud.CraftingPanel = bag;  // the recipes are part of the bag
    }
    if (auto* shop = find("ShopPanel")) hud.ItemShopPanel = shop;
    if (auto* quests = find("QuestPanel")) {
        hud.MissionPanel = quests;
        hud.UIQuestSet = quests->GetComponent<game::UIQuestList>();
    }
    hud.GiverSet = engine::FindObjectOfType<quest::QuestGiver>();
}

}  // namespace

game::GameSceneUI& AddGameHud(SceneObject& canvas) {
    // The returned sprites are not needed here: the call is made so that "UI/Player0" and the
    // paths after it can be loaded. The red part tells the animals apart, 0.3 for index 0 and 0.75
    // for index 3.
    for (int i = 0; i < PlayerAnimalCount(); ++i)
        sprite("UI/Player" + std::to_string(i), {0.3f + 0.15f * static_cast<float>(i), 0.6f, 0.8f, 1});
    auto& hudObj = SceneObject::Create("GameSceneUI", &canvas);
    auto& hud = hudObj.AddComponent<GameSceneUI>();
    hud.CanvasMain = canvas;
    buildPlayerCard(canvas, hud);
    auto& column = m::Box(canvas, "ActionButtons", {600, 500}, {-330, 290}, {1, 0});
    column.AddComponent<engine::SafeAreaInset>();
    buildActionButtons(column, hud);
    // This row ends 20 from the right edge and its top lies at -125, below the item menu row of
    // AddItemPanels, which ends at -105.
    auto& menu = m::Box(canvas, "HudMenu", {600, 90}, {-320, -170}, {1, 1});
    menu.AddComponent<engine::SafeAreaInset>();
    buildMenu(menu, hud);
    auto& panels = SceneObject::Create("Panels", &canvas);
    m::Stretch(panels);
    hud.panelRoot = panels;
    buildPanels(panels, hud);
    adoptScenePanels(hud);

    // Extensions come after the adoption, so the HUD's panel fields are already set, and before
    // the reordering below, as a child they add to the canvas later would be drawn over the
    // panels.
    HudParts parts{hud, canvas, panels, column, menu};
    for (HudExtension extension : HudExtensions()) extension(parts);
    // The panels and the quest window draw over the whole HUD (their dimmers cover it).
    panels.SetAsLastSibling();
    // Moved after the panels, so the quest window ends up on top of them; this is skipped when it
    // is not found under this canvas.
    if (auto* quests = canvas.FindChild("QuestPanel")) quests->SetAsLastSibling();
    return hud;
}


}  // namespace content
