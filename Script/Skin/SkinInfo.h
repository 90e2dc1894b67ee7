#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class JsonFields;
class Material;
class ObjectTemplate;
class Sprite;
}  // namespace engine

namespace game {

// Stored as int; a value outside the list reads as Common where a name or colour is asked for.
enum class SkinRarity { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4, Mythic = 5 };
enum class SkinUnlockType { Free = 0, Purchase = 1, Achievement = 2, Level = 3, Event = 4, Premium = 5, LimitedTime = 6 };
enum class SkinCollection { Default = 0, Seasonal = 1, Holiday = 2, Premium = 3, Achievement = 4, Special = 5, Community = 6 };

inline constexpr int kSkinRarityCount = 6;
inline constexpr int kSkinCollectionCount = 7;

// A material set for the renderers whose object name (lower-cased) contains rendererNameContains
// (lower-cased); an empty text matches nothing.
struct RendererMaterialOverride {
    std::string rendererNameContains;
    std::vector<engine::Ref<engine::Material>> materials;

    bool Matches(std::string_view rendererName) const;
};

// One skin of one character. Whether it is unlocked, worn or still "new" is kept in the preference
// store under the character's index, which the record itself does not know, so each query takes it.
struct SkinInfo {
    // The saved keys of a skin, each spelled here once.
    struct Key {
        // "Character_{0}_Skin_{1}_Unlocked": 1 = unlocked; default 1 for a default skin, else 0.
        static std::string Unlocked(int characterIndex, std::string_view skinId);
        // "Character_{0}_CurrentSkin": the skinId worn by the character.
        static std::string CurrentSkin(int characterIndex);
        // "Character_{0}_Skin_{1}_IsNew": 1 (default) until the skin's tile in the skin panel is clicked.
        static std::string IsNew(int characterIndex, std::string_view skinId);
        // "Skin_{id}_IsSeen": 1 once the skin's tile in the skin shop was clicked (not per character).
        static std::string IsSeen(std::string_view skinId);
        // "Achievement_{id}": 1 once that achievement was reached; only read.
        static std::string Achievement(std::string_view achievementId);
    };

    // Unique within its character; part of the saved keys and of the localization terms.
    std::string skinId;
    std::string skinName;
    std::string description;
    engine::Ref<engine::Sprite> icon;
    // The model shown as the skin's preview (may be empty).
    const engine::ObjectTemplate* skinPrefab = nullptr;
    SkinRarity rarity = SkinRarity::Common;
    // Painted by the skin manager with the colour of `rarity` when it loads the data.
    engine::Color rarityColor{0, 0, 0, 0};
    // Coin price; a gemPrice above 0 makes gems the skin's currency.
    int price = 0;
    int gemPrice = 0;
    bool isLimitedTime = false;
    bool isPremium = false;
    SkinUnlockType unlockType = SkinUnlockType::Free;
    // Player level needed by the unlock type Level.
    int requiredLevel = 0;
    // Achievement id needed by the unlock type Achievement.
    std::string requiredAchievement;
    // Counts as unlocked while its "Unlocked" key was never written.
    bool isDefault = false;
    bool hasSpecialEffect = false;
    const engine::ObjectTemplate* specialEffect = nullptr;
    // Played on unlock instead of the manager's general unlock sound (may be empty).
    engine::Ref<engine::AudioClip> unlockSound;
    // Put on every renderer whatever its name (may be empty).
    std::vector<engine::Ref<engine::Material>> overrideMaterialsForAll;
    std::vector<RendererMaterialOverride> materialOverrides;
    SkinCollection collection = SkinCollection::Default;
    // Authoring order within a collection.
    int collectionOrder = 0;

    // True when the "Unlocked" key (default: isDefault) holds 1.
    bool IsUnlocked(int characterIndex) const;
    // Writes 1 to the "Unlocked" key and saves the store.
    void UnlockSkin(int characterIndex) const;
    // Writes skinId as the character's current skin and saves the store (unlocked or not).
    void SelectSkin(int characterIndex) const;
    // True when the saved current skin (default "") is this skinId.
    bool IsSelected(int characterIndex) const;

    // Reads one record of a skin data asset; referenced content that cannot be found is logged and
    // left empty. Throws engine::JsonFieldError for a field of the wrong type or range.
    static SkinInfo FromJson(const engine::JsonFields& fields, const std::string& assetName);
};

// The materials of `refs` as the renderer takes them (nullptr for a material that is gone).
std::vector<engine::Material*> MaterialList(const std::vector<engine::Ref<engine::Material>>& refs);

}  // namespace game
