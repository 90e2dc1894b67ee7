#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "packages/ads/ClipAds.h"

namespace quest {
class QuestGiver;
}

namespace game {
class UIQuestList;

// The game scene's HUD: the player card (icon, gender, level, health and experience bars), the action
// buttons, the panels buttons open and close by name, the quest badge, the revive and game-over panels,
// quick potions, the speed gear and the way back to the start menu. It has no per-frame work: gameplay
// pushes values through UpdateData and the other push operations, buttons call the rest.
//
// Panels: each accepted name (kPanelNames) is the field of that name; a field content left unset is
// found, when the HUD first runs, as the child of that name under `panelRoot`. So a content file that
// builds, say, the mini-map only has to put an object named "MiniMapPanel" under the HUD's panel root.
//
// Rewarded videos (GameSceneUIAds.cpp): the coin video (300 coins and a random item) and the revive by
// video, over either ad network of MobileAdsManager; the HUD is the second network's show listener.
class GameSceneUI : public engine::Behaviour, public ads::clip::IShowListener {
public:
    // The HUD of the current game scene; absent outside one.
    static inline engine::Ref<GameSceneUI> Instance;
    // The names ShowPanel and HidePanel accept, each naming the field of the same name.
    static constexpr std::string_view kPanelNames[] = {"NoCoinPanel",     "ItemShopPanel", "InventoryPanel",
                                                       "CraftingPanel",   "AttributesPanel", "MissionPanel",
                                                       "SkillPanel",      "MiniMapPanel",  "ExitPanel",
                                                       "ActionPanel"};
    // The coins a revive costs.
    static constexpr int kReviveCoins = 800;
    // Seconds after the revive panel opens until its close and coin buttons show.
    static constexpr float kReviveOfferDelay = 5.0f;
    // The quick potions: experience potions smallest first, and the health potion.
    static constexpr int kExpPotions[] = {1001, 1002, 1003};
    static constexpr int kHealthPotion = 1021;

    // Player card.
    engine::Ref<engine::Image> playerIcon;
    engine::Ref<engine::Image> playerGender;
    // [0] shown for UserGender true, [1] for false.
    std::vector<engine::Ref<engine::Sprite>> genderSprite;
    engine::Ref<engine::Text> playerLevel;
    engine::Ref<engine::Image> PlayerHealth;  // fill = health / maximum
    engine::Ref<engine::Text> bloodBarText;
    engine::Ref<engine::Image> PlayerLevelExp;  // fill = experience / what the level needs
    engine::Ref<engine::Text> playerExpText;

    // Panels opened by name (see kPanelNames), and the ones only the HUD itself opens.
    engine::Ref<engine::SceneObject> SkillPanel, AttributesPanel, MiniMapPanel, MissionPanel, ExitPanel, VideoPanel,
        NoCoinPanel, RevivePanel, GameOverPanel, ActionPanel, InventoryPanel, CraftingPanel, ItemShopPanel;
    // Where unset panels are looked up by name when the HUD first runs.
    engine::Ref<engine::SceneObject> panelRoot;

    // Links other parts of the game read.
    engine::Ref<engine::SceneObject> CanvasMain;
    engine::Ref<engine::SceneObject> teleportMiniMmap;
    engine::Ref<quest::QuestGiver> GiverSet;
    // The quest panel (MissionPanel's own list component).
    engine::Ref<UIQuestList> UIQuestSet;
    // The coin counter's scale tween: enabling it restarts its animation.
    engine::Ref<engine::Behaviour> GoldTween;
    // Raised by UpdateScripts("UISkillList"): the HUD's skill list refreshes itself on it.
    engine::Event<> UISkillSet;

    // Quest badge.
    engine::Ref<engine::SceneObject> QuestPoint;
    engine::Ref<engine::Text> QuestPointNum;
    engine::Ref<engine::SceneObject> QusetNew;

    // Rewarded-video entries, shown while a video is ready (AdsReviveBtn: the video panel's watch button).
    engine::Ref<engine::SceneObject> AddBtn, VideoBtn, AdsReviveBtn;

    // Action buttons.
    engine::Ref<engine::SceneObject> JumpBtn;
    engine::Ref<engine::Image> AttackBtnBG;
    engine::Ref<engine::Sprite> AttackBGSprite, AttackBGSpriteNoJump;
    engine::Ref<engine::SceneObject> AttackGroundBtn, AttackSwimBtn, SpeedButton;
    engine::Ref<engine::Image> SpeedImage;
    // Gears 1 to 3.
    std::vector<engine::Ref<engine::Sprite>> speedBtnSprites;
    engine::Ref<engine::SceneObject> SprayWaterBtn, FishEffectObj;

    // Revive.
    engine::Ref<engine::Text> ReviveCoinsText;
    engine::Ref<engine::SceneObject> RevivePanelCloseBtn, RevivePanelAdsBtn, RevivePanelCoinBtn;
    int reviveCoins = kReviveCoins;

    // The scene's music.
    engine::Ref<engine::AudioClip> BackgroundChip;

    std::string HidePanelName;
    // What the running second-network video pays: "AddCoins" or "Revive".
    std::string rewardType;
    // The coins a watched coin video pays.
    static constexpr int kVideoCoins = 300;
    // The current gear, 1 to 3.
    int speed = 1;

    // Push operations (gameplay). "Level", "Health" and "LevelExp" set the card; other names nothing.
    void UpdateData(std::string_view dataName, float currentValue, float maxValue);
    // "UISkillList" refreshes the skill list; other names nothing.
    void UpdateScripts(std::string_view valueName);
    // "Coin" restarts the coin counter's tween; other types nothing.
    void UIAnimation(std::string_view type);
    // The player's animal died: offers a revive.
    void ShowRevivePanel();
    void SetSwimAttackBtn(bool swim);
    void SetFishEffect(bool value);
    void SetQuestPoint(bool state);
    void SetQuestNew(bool state);

    // Buttons.
    void ShowPanel(const std::string& name);
    void HidePanel(const std::string& name);
    void BackToStartScene();
    void ShowVideoPanel();
    void HideVideoPanel();
    // The video panel's watch button: the coin video.
    void VideoPlay();
    // The revive panel's video button.
    void VideoRevive();
    void CoinRevive();
    void HideRevivePanel();
    void ChangeSpeed();
    void SkillButton(int skillIndex);
    void StartGiver();
    void QuickUseExpPotion();
    void QuickUseHealthPotion();
    void UseItem(int itemId);
    void CraftItem(int recipeId);
    void ShowItemTooltip(int itemId);
    void SetPlayerRush();
    void SetPlayerSprayWater();
    void ShareBtn();
    void SetActionID(int value);
    void ShowActionPane() {}
    void SetAction() {}

    // The panel field of `name`, or null for a name outside kPanelNames.
    engine::Ref<engine::SceneObject>* PanelField(std::string_view name);

    // Timer: shows the video entries while a video is ready.
    void UpdateAdsButton();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Second network's show listener.
    void OnShowFailed(const std::string& placementId, ads::clip::ShowError error, const std::string& message) override;
    void OnShowStarted(const std::string&) override {}
    void OnShowClicked(const std::string& placementId) override;
    void OnShowCompleted(const std::string& placementId, ads::clip::ShowCompletionState state) override;

private:
    void DelayHide();
    void ShowReviveOffers();
    // Whether a rewarded video of either network could be shown now.
    bool rewardedVideoReady() const;
    // First-network close and click handlers; each removes itself (and the click handler) when it runs.
    void OnCoinVideoClosed();
    void OnReviveVideoClosed();
    void OnVideoClicked();
    void DropCloseHandlers();
    void PayCoinVideo();
    void ReviveByVideo();
    int closeToken_ = 0;
    int clickToken_ = 0;
};

}  // namespace game
