#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Skin/SkinInfo.h"
#include "engine/scene/Resources.h"

namespace game {

// The skins of one playable character (a data asset of type "CharacterSkinData" under "SkinData").
// The asset is read-only at run time except the skins' rarity colours, which the skin manager paints.
class CharacterSkinData : public engine::DataAsset {
public:
    // The character these skins belong to (the index of "CurrentPlayer" and "PlayerState" + index).
    int characterIndex = 0;
    // Shown as the option of the skin shop's character filter.
    std::string characterName;
    // In display order.
    std::vector<SkinInfo> skins;
    // The skin worn when nothing valid is saved.
    std::string defaultSkinId;

    // The first skin with that id, or nullptr.
    const SkinInfo* GetSkinById(std::string_view skinId) const;
    SkinInfo* GetSkinById(std::string_view skinId);
    // The saved skin when it exists and is unlocked, else the skin named by defaultSkinId (locked or
    // not), else nullptr.
    const SkinInfo* GetCurrentSkin() const;
    // The unlocked skins, in list order.
    std::vector<const SkinInfo*> GetUnlockedSkins() const;
    // Unlocked skins / all skins, 0 to 1; 0 without skins.
    float GetCollectionProgress() const;
    // The skins of every rarity (and collection), in list order; every value has an entry.
    std::map<SkinRarity, std::vector<const SkinInfo*>> GetSkinsByRarity() const;
    std::map<SkinCollection, std::vector<const SkinInfo*>> GetSkinsByCollection() const;

    // "characterIndex" is required. A skin record without a "skinId" or with a second use of an id
    // is left out, and a missing or unknown "defaultSkinId" falls back to the first default skin (else
    // the first skin); each is a logged error naming the asset.
    void FromJson(const nlohmann::json& json) override;
};

}  // namespace game
