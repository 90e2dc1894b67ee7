#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Script/Skin/CharacterSkinData.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace game {

// The one owner of the skin data and the only place where skins are selected, unlocked and bought.
// Long-lived (the first copy wins); loads every CharacterSkinData under "SkinData" once and paints
// each skin's rarity colour. A purchase pays, unlocks the skin (and its character when it was
// locked) and makes both current in one save: a save that fails undoes all of it, so money is never
// taken without the skin nor the skin given without the money.
class SkinManager : public engine::Behaviour {
public:
    static constexpr char kSkinDataFolder[] = "SkinData";

    static inline engine::Ref<SkinManager> _instance;
    static SkinManager* Instance() { return _instance.get(); }

    // Every skin data asset, in load order (sorted by path).
    std::vector<engine::Ref<CharacterSkinData>> characterSkinDatas;
    // The colours of the rarities (RGBA, 0 to 1).
    engine::Color commonColor{0, 0.898f, 1, 1};
    engine::Color uncommonColor{0.2f, 0.78f, 0.35f, 1};
    engine::Color rareColor{0.16f, 0.475f, 1, 1};
    engine::Color epicColor{0.749f, 0.353f, 0.949f, 1};
    engine::Color legendaryColor{1, 0.839f, 0.039f, 1};
    engine::Color mythicColor{1, 0.215f, 0.373f, 1};
    // Played on an unlock when the skin has no sound of its own, and on a select (both may be empty).
    engine::Ref<engine::AudioClip> skinUnlockSound;
    engine::Ref<engine::AudioClip> skinSelectSound;

    // Raised, in the command, after an unlock and after a select.
    engine::Event<int, const SkinInfo&> OnSkinUnlocked;
    engine::Event<int, const SkinInfo&> OnSkinSelected;
    engine::Event<> OnSkinDataUpdated;

    // The first asset of that character, or nullptr.
    CharacterSkinData* GetCharacterSkinData(int characterIndex) const;
    // The character's current skin (CharacterSkinData::GetCurrentSkin), or nullptr.
    const SkinInfo* GetCurrentSkin(int characterIndex) const;
    // Whether the skin's unlock rule allows it now (Purchase: enough coins for the price, else enough gems
    // for the gem price; Achievement: its key is 1; Level: the player's level; Free, Event, Premium and
    // LimitedTime: always; anything else: never).
    bool CanUnlockSkin(const SkinInfo& skin) const;
    engine::Color GetRarityColor(SkinRarity rarity) const;
    static std::string GetRarityName(SkinRarity rarity);
    // The rarity's picture ("UI/Icons/Rarity/<name>"), or nullptr when it is missing.
    static engine::Sprite* GetRarityIcon(SkinRarity rarity);
    static std::string GetUnlockTypeDescription(SkinUnlockType type);
    // The unlock type's description in the current language (the Chinese one above without a term).
    static std::string LocalizedUnlockTypeDescription(SkinUnlockType type);
    // "CurrentPlayer" (default 0).
    static int GetCurrentPlayerIndex();
    int GetTotalSkinsCount() const;
    int GetTotalUnlockedSkinsCount() const;
    // The mean of the assets' collection progress; 0 without assets.
    float GetTotalCollectionProgress() const;
    // Logs "CurrentPlayer" and whether the character screen agrees with it.
    void VerifyCurrentPlayerSetting() const;

    // Makes an unlocked skin the character's current one; false when the character, the skin or the
    // unlock is missing.
    bool SelectSkin(int characterIndex, std::string_view skinId);
    // Unlocks a locked skin whose unlock rule allows it, and selects it; false otherwise.
    bool UnlockSkin(int characterIndex, std::string_view skinId);
    // Buys a locked skin for its gem price (useGems) or coin price: pays, unlocks the character when
    // needed, unlocks and selects the skin and makes the character current. False, paying nothing, for
    // an unknown or unlocked skin, too little money (the currency shop is offered) or a failed save.
    bool PurchaseSkin(int characterIndex, std::string_view skinId, bool useGems);
    // The same for `amount` of that currency instead of the skin's price (the skin shop's sale price).
    bool PurchaseSkin(int characterIndex, std::string_view skinId, bool useGems, int amount);
    // Opens the currency shop of the start menu (nothing elsewhere).
    void TryOpenStore(bool preferGemsTab);
    // Unlocks a locked character ("PlayerState" + index, "UnlockCharacter" + 1) and saves.
    void AutoUnlockCharacter(int characterIndex);
    // Makes the character and its skin current, saves, and shows them on the character screen.
    void AutoSelectCharacterAndSkin(int characterIndex, std::string_view skinId);

    void Awake() override;
    void OnDestroy() override;

private:
    // Logs every saved skin key that cannot mean what it should (a worn skin that is not an unlocked
    // skin of the character, an unlock flag that is not 0 or 1); those read as the defaults.
    void CheckSavedSkins() const;
    // The sound, event, analytics and log steps after a skin's unlock was written.
    void announceUnlock(int characterIndex, const SkinInfo& skin);
    void announceSelect(int characterIndex, const SkinInfo& skin);
    void announceAutoUnlock(int characterIndex);
    void announceAutoSelect(int characterIndex, std::string_view skinId);
    void playClip(const engine::Ref<engine::AudioClip>& clip) const;
};

}  // namespace game
