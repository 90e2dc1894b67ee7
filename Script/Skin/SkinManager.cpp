/*
 * Loads the skin data once, answers queries about it, and carries out selecting, unlocking and
 * buying. Each command looks the skin up, checks it, writes the preference store and only then
 * announces the result, so listeners read the new state. The announce methods play sounds, raise
 * events and send analytics, and they are shared by the single commands and by PurchaseSkin, which
 * batches its own writes in SavedChanges. Awake must have run before the lookups find anything or
 * the skins carry their rarity colour.
 */
#include "Script/Skin/SkinManager.h"

#include <limits>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/PlayerPrefsKey.h"
#include "Script/Skill/AudioManager.h"
#include "Script/Skin/CharacterSelectMgr.h"
#include "Script/Skin/SavedChanges.h"
#include "Script/UI/ShopUI.h"
#include "Script/UI/StartSceneUI.h"
#include "Script/UI/UiShortcuts.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/util/Format.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"
#include "packages/loc/Localization.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

}  // namespace

void SkinManager::Awake() {
    // A second copy destroys its own object and returns before loading, so the data list and the
    // events of the first copy stay the ones in use.
    if (_instance) {
        if (_instance.get() != this) engine::Destroy(sceneObject());
        return;
    }
    _instance = this;
    engine::KeepAcrossLoads(sceneObject());
    for (auto* data : engine::Resources::LoadAll<CharacterSkinData>(kSkinDataFolder)) {
        characterSkinDatas.emplace_back(data);
        // Written into the loaded asset itself, so whoever holds a pointer to one of these skins
        // sees the colour.
        for (auto& skin : data->skins) skin.rarityColor = GetRarityColor(skin.rarity);
    }
    CheckSavedSkins();
}

// Only reports: no key is corrected or removed. It needs characterSkinDatas filled, which is why
// Awake calls it last.
void SkinManager::CheckSavedSkins() const {
    // Passed as the default for a key known to exist, so getting it back means the store has no
    // int there. A plain 0 could not be told apart from a saved "locked".
    constexpr int kNotAnInt = std::numeric_limits<int>::min();
    for (const auto& data : characterSkinDatas) {
        if (!data) continue;
        const int c = data->characterIndex;
        for (const auto& skin : data->skins) {
            const std::string key = SkinInfo::Key::Unlocked(c, skin.skinId);
            // An absent key is the normal state of a skin that was never unlocked, so it is not an
            // error.
            if (!Prefs().HasKey(key)) continue;
            const int value = Prefs().GetInt(key, kNotAnInt);
            if (value != 0 && value != 1)
                engine::Log::Error("Saved skin key \"" + key + "\" holds " +
                                   (value == kNotAnInt ? std::string("no number") : std::to_string(value)) +
                                   " instead of 0 or 1; the skin counts as locked");
        }
        const std::string key = SkinInfo::Key::CurrentSkin(c);
        if (!Prefs().HasKey(key)) continue;
        // The same trick for strings: the default stands for a key that exists but holds no text,
        // and GetSkinById is then not asked.
        const std::string worn = Prefs().GetString(key, "\x01");
        const SkinInfo* skin = worn == "\x01" ? nullptr : data->GetSkinById(worn);
        // The saved id must both exist in this character's data and be unlocked; a known but
        // locked skin is reported too.
        if (skin && skin->IsUnlocked(c)) continue;
        // Asked only for the log, to name the skin the character really ends up with; it may be
        // nullptr, which is logged as an empty name.
        const SkinInfo* fallback = data->GetCurrentSkin();
        engine::Log::Error("Saved skin key \"" + key + "\" " +
                           (worn == "\x01" ? std::string("holds no skin id")
                                           : "names \"" + worn + "\", which is no unlocked skin of the character") +
                           "; the character wears \"" + (fallback ? fallback->skinId : std::string()) + "\"");
    }
}

void SkinManager::OnDestroy() {
    // The check matters for a duplicate that Awake destroyed: its OnDestroy must not clear the
    // reference to the surviving manager.
    if (_instance.get() == this) _instance.reset();
}

// A linear search in load order, so when two assets carry the same index the earlier one wins.
// Entries whose asset is gone are skipped.
CharacterSkinData* SkinManager::GetCharacterSkinData(int characterIndex) const {
    for (const auto& data : characterSkinDatas)
        if (data && data->characterIndex == characterIndex) return data.get();
    return nullptr;
}

const SkinInfo* SkinManager::GetCurrentSkin(int characterIndex) const {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    return data ? data->GetCurrentSkin() : nullptr;
}

bool SkinManager::CanUnlockSkin(const SkinInfo& skin) const {
    switch (skin.unlockType) {
        case SkinUnlockType::Free:
        case SkinUnlockType::Event:
        case SkinUnlockType::Premium:
        case SkinUnlockType::LimitedTime: return true;
        case SkinUnlockType::Purchase:
            return PlayerPrefsKey::GetGameCoins() >= skin.price || PlayerPrefsKey::GetGameGems() >= skin.gemPrice;
        case SkinUnlockType::Achievement:
            return Prefs().GetInt(SkinInfo::Key::Achievement(skin.requiredAchievement), 0) == 1;
        case SkinUnlockType::Level: return PlayerPrefsKey::PlayerLevel() >= skin.requiredLevel;
    }
    // Reached only by a number outside the enum, since each listed type returns above. A new
    // unlock type without a case of its own would therefore never be unlockable here.
    return false;
}

engine::Color SkinManager::GetRarityColor(SkinRarity rarity) const {
    switch (rarity) {
        case SkinRarity::Uncommon: return uncommonColor;
        case SkinRarity::Rare: return rareColor;
        case SkinRarity::Epic: return epicColor;
        case SkinRarity::Legendary: return legendaryColor;
        case SkinRarity::Mythic: return mythicColor;
        // Covers Common as well as numbers outside the enum.
        default: return commonColor;
    }
}

// These names are more than display text: they end the icon path in GetRarityIcon and the
// localization term of the skin tile. Renaming "Epic" would look for another picture and another
// term.
std::string SkinManager::GetRarityName(SkinRarity rarity) {
    switch (rarity) {
        case SkinRarity::Uncommon: return "Uncommon";
        case SkinRarity::Rare: return "Rare";
        case SkinRarity::Epic: return "Epic";
        case SkinRarity::Legendary: return "Legendary";
        case SkinRarity::Mythic: return "Mythic";
        default: return "Common";
    }
}

engine::Sprite* SkinManager::GetRarityIcon(SkinRarity rarity) {
    return engine::Resources::Load<engine::Sprite>("UI/Icons/Rarity/" + GetRarityName(rarity));
}

std::string SkinManager::GetUnlockTypeDescription(SkinUnlockType type) {
    switch (type) {
        case SkinUnlockType::Free: return "免费";
        case SkinUnlockType::Purchase: return "购买";
        case SkinUnlockType::Achievement: return "成就解锁";
        case SkinUnlockType::Level: return "等级解锁";
        case SkinUnlockType::Event: return "活动获得";
        // Premium skins are the paid-pass ones.
        case SkinUnlockType::Premium: return "高级专属";
        case SkinUnlockType::LimitedTime: return "限时获取";
    }
    return "未知";
}

std::string SkinManager::LocalizedUnlockTypeDescription(SkinUnlockType type) {
    // The term is built from the enum's number, so Level (3) reads "Skins_UnlockType3".
    // Renumbering SkinUnlockType would attach the translations to the wrong types.
    return loc::Localization::Translate("Skins_UnlockType" + std::to_string(static_cast<int>(type)),
                                        GetUnlockTypeDescription(type));
}

int SkinManager::GetCurrentPlayerIndex() { return PlayerPrefsKey::CurrentPlayer(); }

int SkinManager::GetTotalSkinsCount() const {
    int n = 0;
    for (const auto& data : characterSkinDatas)
        if (data) n += static_cast<int>(data->skins.size());
    return n;
}

int SkinManager::GetTotalUnlockedSkinsCount() const {
    int n = 0;
    for (const auto& data : characterSkinDatas)
        if (data) n += static_cast<int>(data->GetUnlockedSkins().size());
    return n;
}

// Each asset weighs the same, however many skins it has: two assets at 0.5 and 1 give 0.75. The
// early return avoids dividing by zero.
float SkinManager::GetTotalCollectionProgress() const {
    if (characterSkinDatas.empty()) return 0;
    float sum = 0;
    for (const auto& data : characterSkinDatas)
        if (data) sum += data->GetCollectionProgress();
    return sum / static_cast<float>(characterSkinDatas.size());
}

void SkinManager::VerifyCurrentPlayerSetting() const {
    const int current = GetCurrentPlayerIndex();
    engine::Log::Info(engine::Format("当前CurrentPlayer设置为: {0}", current));
    // The comparison needs the character screen; without one only the saved index is logged.
    if (auto* screen = CharacterSelectMgr::instance()) {
        engine::Log::Info(engine::Format("角色选择管理器中选中的角色索引: {0}", screen->SelectedIndex()));
        engine::Log::Info(std::string("CurrentPlayer与选中角色是否一致: ") +
                          (screen->SelectedIndex() == current ? "True" : "False"));
    }
}

// Silent when the clip is unassigned or no AudioManager exists, so callers need not check either.
void SkinManager::playClip(const engine::Ref<engine::AudioClip>& clip) const {
    if (clip && AudioManager::main) AudioManager::main->PlaySound(clip);
}

bool SkinManager::SelectSkin(int characterIndex, std::string_view skinId) {
    CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    if (!skin || !skin->IsUnlocked(characterIndex)) return false;
    // Stored and saved before the announcement, so a listener of OnSkinSelected that asks for the
    // current skin gets this one.
    skin->SelectSkin(characterIndex);
    announceSelect(characterIndex, *skin);
    return true;
}

void SkinManager::announceSelect(int characterIndex, const SkinInfo& skin) {
    playClip(skinSelectSound);
    OnSkinSelected.Invoke(characterIndex, skin);
    TrackDesign(engine::Format("skin:select:{0}:{1}", characterIndex, skin.skinId));
}

bool SkinManager::UnlockSkin(int characterIndex, std::string_view skinId) {
    CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    // An already unlocked skin answers false, so a repeated call neither plays the sound nor
    // raises the events again.
    if (!skin || skin->IsUnlocked(characterIndex) || !CanUnlockSkin(*skin)) return false;
    skin->UnlockSkin(characterIndex);
    announceUnlock(characterIndex, *skin);
    return true;
}

// Expects the "Unlocked" key to be written already. Listeners hear OnSkinSelected first, then
// OnSkinUnlocked, then OnSkinDataUpdated.
void SkinManager::announceUnlock(int characterIndex, const SkinInfo& skin) {
    playClip(skin.unlockSound ? skin.unlockSound : skinUnlockSound);
    // The select step: the skin is unlocked now, so it cannot fail. Its sound replaces the unlock sound.
    skin.SelectSkin(characterIndex);
    announceSelect(characterIndex, skin);
    // Written again after the select listeners ran, so that OnSkinUnlocked finds this skin as the
    // current one even if one of them chose another.
    Prefs().SetString(SkinInfo::Key::CurrentSkin(characterIndex), skin.skinId);
    OnSkinUnlocked.Invoke(characterIndex, skin);
    OnSkinDataUpdated.Invoke();
    TrackDesign(engine::Format("skin:unlock:{0}:{1}", characterIndex, skin.skinId));
    engine::Log::Info(engine::Format("已解锁皮肤: {0} (角色: {1})", skin.skinName, characterIndex));
}

bool SkinManager::PurchaseSkin(int characterIndex, std::string_view skinId, bool useGems) {
    CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    if (!skin) return false;
    // Looks the skin up only for its price; the other overload repeats the lookup and does the
    // remaining checks.
    return PurchaseSkin(characterIndex, skinId, useGems, useGems ? skin->gemPrice : skin->price);
}

bool SkinManager::PurchaseSkin(int characterIndex, std::string_view skinId, bool useGems, int amount) {
    CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* found = data ? data->GetSkinById(skinId) : nullptr;
    // A negative amount is refused because the payment is added as -amount, which would otherwise
    // raise the balance. Zero passes and costs nothing.
    if (!found || found->IsUnlocked(characterIndex) || amount < 0) return false;
    const SkinInfo& skin = *found;
    const int balance = useGems ? PlayerPrefsKey::GetGameGems() : PlayerPrefsKey::GetGameCoins();
    // A balance equal to the amount is enough: 500 coins buy a skin for 500 and leave 0.
    if (balance < amount) {
        TryOpenStore(false);
        return false;
    }

    // Everything the purchase changes goes into memory first and to disk in one save; the payment is
    // written last, so whatever the balance events set off sees the purchase whole.
    const bool unlockCharacter = Prefs().GetInt(CharacterSelectMgr::Key::PlayerState(characterIndex), 0) <= 0;
    SavedChanges changes;
    // The character's state and the counter change together, and only for a locked character, so a
    // second skin for it does not count it again. The counter defaults to 1, so the first
    // character unlocked this way makes it 2.
    if (unlockCharacter) {
        changes.SetInt(CharacterSelectMgr::Key::PlayerState(characterIndex), 1);
        changes.SetInt(CharacterSelectMgr::Key::UnlockCharacter,
                       Prefs().GetInt(CharacterSelectMgr::Key::UnlockCharacter, 1) + 1);
    }
    changes.SetInt(SkinInfo::Key::Unlocked(characterIndex, skin.skinId), 1);
    changes.SetString(SkinInfo::Key::CurrentSkin(characterIndex), skin.skinId);
    changes.SetInt(PlayerPrefsKey::Key::CurrentPlayer, characterIndex);
    if (useGems) changes.AddGems(-amount);
    else changes.AddCoins(-amount);
    // On failure Commit has put the old values back, and returning here keeps analytics, sounds
    // and unlock events from reporting a purchase that did not happen.
    if (!changes.Commit("The purchase of skin \"" + skin.skinId + "\" of character " + std::to_string(characterIndex)))
        return false;

    if (AnalyticsManager::Instance)
        AnalyticsManager::Instance->TrackEventResource(analytics::ResourceFlowType::Sink, useGems ? "Gems" : "Gold",
                                                       static_cast<float>(amount), "Skin", "Purchase_" + skin.skinId);
    engine::Log::Info("AutoUnlockCharacter: " + std::to_string(characterIndex));
    // Only the announcement, because the batch above already wrote the state; AutoUnlockCharacter
    // would find it above 0 and return without reporting anything.
    if (unlockCharacter) announceAutoUnlock(characterIndex);
    announceUnlock(characterIndex, skin);
    // Comes last, so the character screen refreshes when the character, the skin and the payment
    // are all in place.
    announceAutoSelect(characterIndex, skin.skinId);
    return true;
}

void SkinManager::TryOpenStore(bool /*preferGemsTab*/) {
    StartSceneUI* menu = StartSceneUI::main.get();
    // Leaves before anything is hidden, so the characters do not vanish when there is no shop
    // panel to show.
    if (!menu || !menu->m_StorePanel) return;
    menu->m_StorePanel->ShowStorePanel();
    if (menu->m_characterParent) menu->m_characterParent->SetActive(false);
}

void SkinManager::AutoUnlockCharacter(int characterIndex) {
    engine::Log::Info("AutoUnlockCharacter: " + std::to_string(characterIndex));
    const std::string key = CharacterSelectMgr::Key::PlayerState(characterIndex);
    // Makes repeated calls harmless: the counter rises once per character.
    if (Prefs().GetInt(key, 0) > 0) return;
    Prefs().SetInt(key, 1);
    Prefs().SetInt(CharacterSelectMgr::Key::UnlockCharacter,
                   Prefs().GetInt(CharacterSelectMgr::Key::UnlockCharacter, 1) + 1);
    Prefs().Save();
    announceAutoUnlock(characterIndex);
}

void SkinManager::announceAutoUnlock(int characterIndex) {
    TrackDesign(engine::Format("character:autoUnlockFromSkin:{0}", characterIndex));
    engine::Log::Info(engine::Format("自动解锁角色: {0}（通过皮肤购买）", characterIndex));
}

void SkinManager::AutoSelectCharacterAndSkin(int characterIndex, std::string_view skinId) {
    PlayerPrefsKey::SetCurrentPlayer(characterIndex);
    Prefs().SetString(SkinInfo::Key::CurrentSkin(characterIndex), std::string(skinId));
    // One save covers both the character and its skin.
    Prefs().Save();
    announceAutoSelect(characterIndex, skinId);
}

// Expects the current character and skin to be stored by the caller; here they are only shown and
// reported. Without a character screen the OnPlayerChanged event is not raised, but analytics and
// the log still run.
void SkinManager::announceAutoSelect(int characterIndex, std::string_view skinId) {
    if (auto* screen = CharacterSelectMgr::instance()) {
        screen->SelectCharacter(characterIndex);
        screen->RefreshCharacterUnlockState();
        CharacterSelectMgr::OnPlayerChanged.Invoke();
    }
    TrackDesign(engine::Format("character:autoSelectFromSkin:{0}:{1}", characterIndex, skinId));
    engine::Log::Info(engine::Format("自动选择角色 {0} 和皮肤 {1}，CurrentPlayer已设置为: {2}", characterIndex, skinId,
                                     characterIndex));
}

}  // namespace game
