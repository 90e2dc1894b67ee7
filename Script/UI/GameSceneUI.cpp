/*
 * Runs the in-game HUD as a thin layer between gameplay and the widgets. Start resolves the panels
 * and sets up the player card and action buttons; after that gameplay pushes values in, and button
 * handlers forward to the player, inventory, crafting and saved-value code. Panels opened by name
 * go through PanelField, the single mapping from name to field. The revive handlers share one
 * delayed call, ShowReviveOffers, which is cancelled when the coin or close button ends the offer.
 * Widget references may be unset, so they are tested before being dereferenced here.
 */
#include "Script/UI/GameSceneUI.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Items/EnhancedInventory.h"
#include "Script/Items/ItemCraftingSystem.h"
#include "Script/Items/ItemManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skill/Player.h"
#include "Script/Skill/PlayerSkills.h"
#include "Script/UI/TransportScene.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "packages/analytics/Sdk.h"
#include "packages/quest/QuestGiver.h"

namespace game {
namespace {
void PlayNamedSound(std::string_view name) {
    if (AudioManager::main) AudioManager::main->PlaySound(name);
}
}  // namespace

void GameSceneUI::Awake() { Instance = this; }

void GameSceneUI::OnDestroy() {
    // Clears the shared reference only if it still points here, so a HUD that woke before this one
    // was destroyed stays registered.
    if (Instance.get() == this) Instance.reset();
}

// Returns the address of the field itself rather than its object, so Start can fill an unset field
// through it. Null means an unknown name, while a known name whose panel is unset gives a valid
// pointer to an empty reference.
engine::Ref<engine::SceneObject>* GameSceneUI::PanelField(std::string_view name) {
    if (name == "NoCoinPanel") return &NoCoinPanel;
    if (name == "ItemShopPanel") return &ItemShopPanel;
    if (name == "InventoryPanel") return &InventoryPanel;
    if (name == "CraftingPanel") return &CraftingPanel;
    if (name == "AttributesPanel") return &AttributesPanel;
    if (name == "MissionPanel") return &MissionPanel;
    if (name == "SkillPanel") return &SkillPanel;
    if (name == "MiniMapPanel") return &MiniMapPanel;
    if (name == "ExitPanel") return &ExitPanel;
    if (name == "ActionPanel") return &ActionPanel;
    return nullptr;
}

void GameSceneUI::Start() {
    // Time scale is global and outlives a scene change, so a scene entered while time was paused
    // or slowed starts at normal speed.
    engine::Time::setTimeScale(1);
    if (panelRoot) {
        for (std::string_view name : kPanelNames) {
            auto* field = PanelField(name);
            // The pointer is used without a null test because each name in kPanelNames has a
            // branch in PanelField; a name added to the list needs its branch too. Fields already
            // set are kept, and only empty ones are looked up.
            if (!*field) *field = panelRoot->FindChild(std::string(name));
        }
    }
    // The saved player number picks the file: player 2 loads "UI/Player2". If that fails, the
    // image keeps its present sprite and a warning is logged.
    const std::string iconPath = "UI/Player" + std::to_string(PlayerPrefsKey::CurrentPlayer());
    if (playerIcon) {
        if (auto* icon = engine::Resources::Load<engine::Sprite>(iconPath)) playerIcon->setSprite(icon);
        else engine::Log::Warning("GameSceneUI: no player icon \"" + iconPath + "\"");
    }
    if (playerGender && genderSprite.size() >= 2)
        playerGender->setSprite(genderSprite[PlayerPrefsKey::UserGender() ? 0 : 1].get());
    if (AudioManager::main && BackgroundChip) AudioManager::main->PlayBackGroundMusic(BackgroundChip);

    // The buttons offered depend on what this animal can do, read once here, so the player must
    // already exist when the HUD starts.
    if (Player* p = Player::Instance.get()) {
        SetActive(JumpBtn, p->CanJump);
        if (AttackBtnBG) AttackBtnBG->setSprite(p->CanJump ? AttackBGSprite.get() : AttackBGSpriteNoJump.get());
        SetActive(SprayWaterBtn, p->CanSprayWater);
        SetActive(SpeedButton, p->CanSetSpeed);
    } else {
        engine::Log::Error("GameSceneUI: no player's animal when the HUD started; its action buttons keep their layout");
    }
    // With no points the badge is left in the state the scene gave it, not switched off.
    if (PlayerPrefsKey::QuestPoint() > 0) SetQuestPoint(true);
    SetActive(AddBtn, false);
    SetActive(VideoBtn, false);
    // Both video entries start hidden; the check first runs after one second and then every
    // second. Without AddBtn no timer is started.
    if (AddBtn) InvokeRepeating(&GameSceneUI::UpdateAdsButton, 1, 1);
    if (AnalyticsManager::Instance)
        TrackDesign("EnterScene:GameScene" + std::to_string(PlayerPrefsKey::SelectedSceneID));
}

void GameSceneUI::UpdateData(std::string_view dataName, float currentValue, float maxValue) {
    // A maximum of 0 gives an empty bar instead of a division by zero; 30 of 120 gives a fill of
    // 0.25.
    const float fill = maxValue != 0 ? currentValue / maxValue : 0.0f;
    if (dataName == "Level") {
        if (playerLevel) playerLevel->text = engine::FloatToString(currentValue);
    } else if (dataName == "Health") {
        if (PlayerHealth) PlayerHealth->setFillAmount(fill);
        // A sliver of health still reads as alive.
        // Whole points, within the int range whatever the value (a float beyond it has no int).
        const float whole = std::isfinite(currentValue) ? std::clamp(currentValue, -2.0e9f, 2.0e9f) : 0.0f;
        // The cast drops the fraction, so 57.9 shows 57, while 0.4 shows 1 and exactly 0 shows 0.
        const int shown = whole > 0 && whole < 1 ? 1 : static_cast<int>(whole);
        if (bloodBarText) bloodBarText->text = std::to_string(shown) + "/" + engine::FloatToString(maxValue);
    } else if (dataName == "LevelExp") {
        if (PlayerLevelExp) PlayerLevelExp->setFillAmount(fill);
        if (playerExpText)
            playerExpText->text = engine::FloatToString(currentValue) + "/" + engine::FloatToString(maxValue);
    }
}

void GameSceneUI::UpdateScripts(std::string_view valueName) {
    if (valueName == "UISkillList") UISkillSet.Invoke();
}

void GameSceneUI::UIAnimation(std::string_view type) {
    if (type != "Coin" || !GoldTween) return;
    // Enabling restarts it, so switch it off first when it is still playing.
    GoldTween->setEnabled(false);
    GoldTween->setEnabled(true);
}

void GameSceneUI::SetSwimAttackBtn(bool swim) {
    SetActive(AttackGroundBtn, !swim);
    SetActive(AttackSwimBtn, swim);
}

void GameSceneUI::SetFishEffect(bool value) { SetActive(FishEffectObj, value); }

// The number is rewritten from the saved points even when the badge is being hidden.
void GameSceneUI::SetQuestPoint(bool state) {
    if (QuestPointNum) QuestPointNum->text = std::to_string(PlayerPrefsKey::QuestPoint());
    SetActive(QuestPoint, state);
}

void GameSceneUI::SetQuestNew(bool state) { SetActive(QusetNew, state); }

void GameSceneUI::ShowPanel(const std::string& name) {
    PlayNamedSound("PanelShow");
    if (auto* field = PanelField(name)) {
        // Opening the exit panel saves quest progress first, so it is stored before the player can
        // choose to leave.
        if (name == "ExitPanel" && SaveQuest::Instance) SaveQuest::Instance->SaveQuestProgress();
        SetActive(*field, true);
    }
    // The sound and the tracking event also happen for a name that matches no panel.
    TrackDesign("GameScene:Click:Show" + name);
}

void GameSceneUI::HidePanel(const std::string& name) {
    PlayNamedSound("PanelHide");
    HidePanelName = name;
    // At once: a delayed close would let a second quick close replace the first name.
    DelayHide();
}

// Takes its panel from HidePanelName, so HidePanel must store the name before calling it.
void GameSceneUI::DelayHide() {
    if (auto* field = PanelField(HidePanelName)) SetActive(*field, false);
}

void GameSceneUI::ShowRevivePanel() {
    if (ReviveCoinsText) ReviveCoinsText->text = std::to_string(reviveCoins);
    SetActive(RevivePanelCloseBtn, false);
    // With a video ready, only the video button shows at first; without one, the coin button shows
    // at once so there is something to press. The close button waits in both cases.
    const bool video = rewardedVideoReady();
    SetActive(RevivePanelAdsBtn, video);
    SetActive(RevivePanelCoinBtn, !video);
    SetActive(RevivePanel, true);
    // Drops a call left from an earlier opening, so the full delay counts from this one.
    CancelInvoke(&GameSceneUI::ShowReviveOffers);
    Invoke(&GameSceneUI::ShowReviveOffers, kReviveOfferDelay);
}

// Adds the close and coin buttons once the delay is over; a video button already showing stays
// beside them.
void GameSceneUI::ShowReviveOffers() {
    SetActive(RevivePanelCloseBtn, true);
    SetActive(RevivePanelCoinBtn, true);
}

void GameSceneUI::CoinRevive() {
    PlayButtonSound();
    // With a price of 800, a balance of 799 opens the no-coin panel and leaves the revive panel
    // up, so the offer still stands; exactly 800 is enough.
    if (PlayerPrefsKey::GetGameCoins() < reviveCoins) {
        SetActive(NoCoinPanel, true);
        return;
    }
    SetActive(RevivePanel, false);
    // Stops the pending call from switching buttons on after the offer has been taken.
    CancelInvoke(&GameSceneUI::ShowReviveOffers);
    PlayerPrefsKey::AddGameCoins(-reviveCoins);
    if (Player::Instance) Player::Instance->Revive();
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Sink, "Gold",
                                                       static_cast<float>(reviveCoins), "Revive", "GoldRevive");
    TrackDesign("GameScene:Revive:Coin");
}

// Declining the revive is what leads to the game-over panel, hence the two tracking events.
void GameSceneUI::HideRevivePanel() {
    PlayButtonSound();
    SetActive(RevivePanel, false);
    CancelInvoke(&GameSceneUI::ShowReviveOffers);
    SetActive(GameOverPanel, true);
    TrackDesign("GameScene:Revive:GameOver");
    TrackDesign("GameScene:GameOver");
}

void GameSceneUI::ShowVideoPanel() {
    PlayButtonSound();
    SetActive(VideoPanel, true);
    // The panel opens either way, but its watch button appears only if a video can be shown now.
    SetActive(AdsReviveBtn, rewardedVideoReady());
    TrackDesign("GameScene:Click:ShowVideoPanel");
}

void GameSceneUI::HideVideoPanel() {
    PlayButtonSound();
    SetActive(VideoPanel, false);
    TrackDesign("GameScene:Click:HideVideoPanel");
}

void GameSceneUI::ChangeSpeed() {
    PlayButtonSound();
    if (speed >= 1 && speed <= 3) {
        // Cycles through the gears: 1 gives 2, 2 gives 3, and 3 gives 3 % 3 + 1 = 1. A value
        // outside 1 to 3 is left alone and passed on to the player as it is.
        speed = speed % 3 + 1;
        // Gears count from 1 and sprites from 0, so gear 3 uses sprite 2; with too few sprites the
        // picture stays while the gear still changes.
        const auto index = static_cast<std::size_t>(speed - 1);
        if (SpeedImage && index < speedBtnSprites.size()) SpeedImage->setOverrideSprite(speedBtnSprites[index].get());
    }
    if (Player::Instance) Player::Instance->SpeedChange(speed);
}

void GameSceneUI::SkillButton(int skillIndex) {
    if (Player::Instance && Player::Instance->mSkill) Player::Instance->mSkill->StartCast(skillIndex);
}

void GameSceneUI::StartGiver() {
    if (GiverSet) GiverSet->StartDialogue(false, Player::player.get());
}

void GameSceneUI::UseItem(int itemId) {
    auto* inventory = EnhancedInventory::Instance.get();
    if (!inventory) return;
    if (inventory->UseItem(itemId, 1)) engine::Log::Info(engine::Format("使用道具成功: {0}", itemId));
    else engine::Log::Info(engine::Format("使用道具失败: {0}", itemId));
}

void GameSceneUI::CraftItem(int recipeId) {
    auto* crafting = ItemCraftingSystem::Instance.get();
    if (!crafting) return;
    if (crafting->CraftItem(recipeId)) engine::Log::Info(engine::Format("合成成功: {0}", recipeId));
    else engine::Log::Info(engine::Format("合成失败: {0}", recipeId));
}

void GameSceneUI::ShowItemTooltip(int itemId) {
    if (!ItemManager::Instance) return;
    if (const GameItem* item = ItemManager::Instance->GetItemTemplate(itemId))
        engine::Log::Info("道具信息: " + item->itemName + " - " + item->description);
}

void GameSceneUI::QuickUseExpPotion() {
    auto* inventory = EnhancedInventory::Instance.get();
    if (!inventory) return;
    // Uses one potion of the first kind held, in list order: with no 1001 but some 1002 and 1003,
    // it uses a 1002. Holding none does nothing.
    for (int id : kExpPotions) {
        if (inventory->HasItem(id, 1)) {
            UseItem(id);
            return;
        }
    }
}

void GameSceneUI::QuickUseHealthPotion() {
    auto* inventory = EnhancedInventory::Instance.get();
    if (inventory && inventory->HasItem(kHealthPotion, 1)) UseItem(kHealthPotion);
}

void GameSceneUI::SetPlayerRush() {
    if (Player::Instance) Player::Instance->SetRush();
}

void GameSceneUI::SetPlayerSprayWater() {
    if (Player::Instance) Player::Instance->SetSprayWater();
}

void GameSceneUI::ShareBtn() { PlayButtonSound(); }

void GameSceneUI::SetActionID(int value) { engine::Log::Info("SetActionID = " + std::to_string(value)); }

void GameSceneUI::BackToStartScene() {
    Player* p = Player::Instance.get();
    // An aquatic animal in its death state does not have its position saved; the home flag is set
    // instead. Otherwise the position is stored under the selected scene's key, provided the
    // player object exists.
    const bool deadInWater = p && p->animalType == AnimalType::Aquatic && p->mAnimal &&
                             p->mAnimal->ActiveStateID() == animal::StateID::Death;
    if (deadInWater) {
        PlayerPrefsKey::isHomePostion = true;
    } else if (Player::player) {
        PlayerPrefsKey::SaveVector3AsString(PlayerPrefsKey::SceneSavePositionKey(PlayerPrefsKey::SelectedSceneID),
                                            Player::player->transform().position());
    }
    // The game-over panel tells the two exits apart for tracking, so it is read before the scene
    // changes.
    const bool gameOver = GameOverPanel && GameOverPanel->activeInHierarchy();
    TrackDesign(gameOver ? "GameScene:DeathBackToStartScene" : "GameScene:BackToStartScene");
    // Set before the change so that the start scene can find it when it loads.
    PlayerPrefsKey::IsShowStartMainPanel = true;
    ChangeScene("StartScene");
}

}  // namespace game
