/*
 * Fills the attribute page from the stored player values and carries out a purchase. Start draws
 * everything and then follows the coin event, so prices recolour when coins change elsewhere.
 * UpgradeAttribute checks the price, raises the level, takes the coins, passes the new values to
 * the live player and redraws the page. The listener token is the one piece of state kept here;
 * levels and coins are read afresh on each redraw.
 */
#include "Script/UI/AttributesContentUI.h"

#include <string>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Quest/SaveQuest.h"
#include "Script/Skill/Player.h"
#include "Script/UI/GameSceneUI.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"

namespace game {
namespace {
void setText(const engine::Ref<engine::Text>& text, std::string value) {
    if (text) text->text = std::move(value);
}
// Opens the rewarded-video offer of the current scene (the start menu's or the HUD's).
void showVideoOffer() {
    // The start menu is asked first, so the HUD's panel opens only when no start menu exists. With
    // neither, nothing happens.
    if (StartSceneUI::main) StartSceneUI::main->ShowVideoPanel();
    else if (GameSceneUI::Instance) GameSceneUI::Instance->ShowVideoPanel();
}
}  // namespace

void AttributesContentUI::Start() {
    SetStatistics();
    UpdateAttributUI();
    engine::Ref<AttributesContentUI> self(*this);
    coinListener_ = PlayerPrefsKey::OnCoinChanged.AddListener(self, [self] { self->OnCoinChanged(); });
}

// The zero token marks "not listening", so a page destroyed before Start ran removes nothing.
void AttributesContentUI::OnDestroy() {
    if (coinListener_) PlayerPrefsKey::OnCoinChanged.RemoveListener(coinListener_);
    coinListener_ = 0;
}

void AttributesContentUI::SetStatistics() {
    setText(levelText, std::to_string(PlayerPrefsKey::PlayerLevel()));
    setText(experienceText, PlayerPrefsKey::ExperienceTextString());
    setText(huntedAnimalsText, std::to_string(PlayerPrefsKey::KillEnemy()));
    setText(healthText, std::to_string(PlayerPrefsKey::MaxHealth()));
    setText(moveSpeedText, engine::FloatToString(PlayerPrefsKey::MaxSpeed()));
    setText(damageText, engine::FloatToString(PlayerPrefsKey::MaxAttack()));
}

void AttributesContentUI::UpdateAttributUI() {
    const int coins = PlayerPrefsKey::GetGameCoins();
    for (std::size_t i = 0; i < attributUIs.size(); ++i) {
        const int level = PlayerPrefsKey::GetAttributeLevel(static_cast<int>(i));
        const int cost = PlayerPrefsKey::GetAttUpgradeCoins(level);
        setText(attributUIs[i].levelText, std::to_string(level));
        if (auto& price = attributUIs[i].upgradeCoinText) {
            price->text = std::to_string(cost);
            // Having exactly the price counts as enough: 100 coins against a cost of 100 stays
            // normal, 99 turns the price to the no-coin colour. UpgradeAttribute draws the line at
            // the same place.
            price->color = coins < cost ? colorNoCoin : colorNormal;
        }
    }
}

void AttributesContentUI::UpgradeAttribute(int id) {
    if (id < 0 || id >= PlayerPrefsKey::Attribute::Count) {
        engine::Log::Error("AttributesContentUI: " + sceneObject().name() + " has no attribute " + std::to_string(id));
        return;
    }
    // The price is fixed before the level goes up, because it is looked up by level. Reading it
    // after the upgrade would charge for the level after the one bought.
    const int cost = PlayerPrefsKey::GetAttUpgradeCoins(PlayerPrefsKey::GetAttributeLevel(id));
    if (PlayerPrefsKey::GetGameCoins() < cost) {
        showVideoOffer();
        return;
    }
    PlayButtonSound();
    PlayerPrefsKey::UpgradeAttribute(id);
    PlayerPrefsKey::AddGameCoins(-cost);
    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Sink, "Gold", static_cast<float>(cost),
                                                       "Attribute", "UpgradeAttribute" + std::to_string(id));
    if (Player::Instance) {
        Player::Instance->UpdatePlayerAttribute();
        Player::Instance->UpdateMainUI();
    }
    // The statistics are redrawn as well as the rows, since a new level can change the health,
    // speed or damage shown.
    UpdateAttributUI();
    SetStatistics();
    if (message && !message->messages.empty()) {
        message->SendMessages();
        if (SaveQuest::Instance) SaveQuest::Instance->ShowMissionEffect();
    }
    // A scene without a quest saver has no quest progress to keep.
    if (SaveQuest::Instance) SaveQuest::Instance->SaveQuestProgress();
}

}  // namespace game
