/*
 * Reads a skin from its JSON record, resolving the paths in it to loaded content, and keeps the
 * skin's player state in the preference store. The record describes the skin itself, while
 * unlocked and selected are kept per character under keys built from the character index, so the
 * same skin object holds no player state. Content that cannot be found is logged and left empty
 * instead of stopping the load, so users of a skin must check its icon, templates and sound before
 * using them.
 */
#include "Script/Skin/SkinInfo.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioClip.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Resources.h"
#include "engine/util/JsonFields.h"
#include "engine/util/Log.h"
#include "engine/util/PreferenceStore.h"

namespace game {
namespace {
engine::PreferenceStore& Prefs() { return engine::Runtime::Current().prefs(); }

std::string lower(std::string_view text) {
    std::string out(text);
    // ASCII only, as the culture-free lower-casing of names does.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The content a skin refers to by path, loaded when the asset is read. What cannot be found is an
// error naming the asset, the skin and the path, and stays empty.
struct Referenced {
    // Both are references, so the strings they are bound to must outlive this helper.
    const std::string& asset;
    const std::string& skin;
    void missing(std::string_view kind, const std::string& path) const {
        engine::Log::Error("SkinData " + asset + ": skin \"" + skin + "\" names the " + std::string(kind) + " \"" +
                           path + "\", which does not exist");
    }
    template <class T>
    engine::Ref<T> load(const engine::JsonFields& f, std::string_view key, std::string_view kind) const {
        const std::string path = f.String(key);
        // An empty path means the skin does not use this content, which is no error. Only a path
        // that leads nowhere is logged.
        if (path.empty()) return {};
        T* found = engine::Resources::Load<T>(path);
        if (!found) missing(kind, path);
        return engine::Ref<T>(found);
    }
    const engine::ObjectTemplate* templ(const engine::JsonFields& f, std::string_view key) const {
        const std::string path = f.String(key);
        if (path.empty()) return nullptr;
        const engine::ObjectTemplate* found = engine::Templates::Find(path);
        if (!found) missing("template", path);
        return found;
    }
    std::vector<engine::Ref<engine::Material>> materials(const engine::JsonFields& f, std::string_view key) const {
        std::vector<engine::Ref<engine::Material>> out;
        for (const auto& path : f.Strings(key)) {
            auto* m = engine::Resources::Load<engine::Material>(path);
            // A missing material is skipped, not kept as an empty slot, so the ones behind it move
            // up: of three paths with the second missing, the third ends at position 1.
            if (m) out.emplace_back(m);
            else missing("material", path);
        }
        return out;
    }
};
}  // namespace

bool RendererMaterialOverride::Matches(std::string_view rendererName) const {
    // An empty search text would be found in every name, so without this check such an override
    // would apply to all renderers.
    if (rendererNameContains.empty()) return false;
    // Both sides are lower-cased, so "body" matches a renderer named "Cat_Body01".
    return lower(rendererName).find(lower(rendererNameContains)) != std::string::npos;
}

// Character 2 and skin "gold" give "Character_2_Skin_gold_Unlocked". These strings are the names
// under which progress is saved, so changing their form loses what players have already unlocked.
std::string SkinInfo::Key::Unlocked(int characterIndex, std::string_view skinId) {
    return "Character_" + std::to_string(characterIndex) + "_Skin_" + std::string(skinId) + "_Unlocked";
}
std::string SkinInfo::Key::CurrentSkin(int characterIndex) {
    return "Character_" + std::to_string(characterIndex) + "_CurrentSkin";
}
std::string SkinInfo::Key::IsNew(int characterIndex, std::string_view skinId) {
    return "Character_" + std::to_string(characterIndex) + "_Skin_" + std::string(skinId) + "_IsNew";
}
// Has no character index, so skins of different characters that share an id also share their seen
// state.
std::string SkinInfo::Key::IsSeen(std::string_view skinId) { return "Skin_" + std::string(skinId) + "_IsSeen"; }
std::string SkinInfo::Key::Achievement(std::string_view achievementId) {
    return "Achievement_" + std::string(achievementId);
}

// A default skin counts as unlocked as long as nothing is saved for it, but a saved value takes
// precedence. Exactly 1 is required, unlike the animals' own state, where anything above 0 will
// do.
bool SkinInfo::IsUnlocked(int characterIndex) const {
    return Prefs().GetInt(Key::Unlocked(characterIndex, skinId), isDefault ? 1 : 0) == 1;
}

// Saves on its own, separately from other changes. An unlock that must be stored together with its
// payment needs SavedChanges instead.
void SkinInfo::UnlockSkin(int characterIndex) const {
    Prefs().SetInt(Key::Unlocked(characterIndex, skinId), 1);
    Prefs().Save();
}

// Does not check that the skin is unlocked. A locked one can be saved here, but
// CharacterSkinData::GetCurrentSkin passes over it in favour of the default.
void SkinInfo::SelectSkin(int characterIndex) const {
    Prefs().SetString(Key::CurrentSkin(characterIndex), skinId);
    Prefs().Save();
}

// Compares with the saved id only, so the answer can differ from GetCurrentSkin, which also checks
// the lock and falls back to the default skin.
bool SkinInfo::IsSelected(int characterIndex) const {
    return Prefs().GetString(Key::CurrentSkin(characterIndex), "") == skinId;
}

SkinInfo SkinInfo::FromJson(const engine::JsonFields& f, const std::string& assetName) {
    SkinInfo s;
    // Read first, because the helper below refers to this id in its error messages.
    s.skinId = f.RequiredString("skinId");
    const Referenced refs{assetName, s.skinId};
    s.skinName = f.String("skinName");
    s.description = f.String("description");
    s.icon = refs.load<engine::Sprite>(f, "icon", "icon");
    s.skinPrefab = refs.templ(f, "skinPrefab");
    s.rarity = f.Enum("rarity", SkinRarity::Common,
                      {{"Common", SkinRarity::Common}, {"Uncommon", SkinRarity::Uncommon}, {"Rare", SkinRarity::Rare},
                       {"Epic", SkinRarity::Epic}, {"Legendary", SkinRarity::Legendary}, {"Mythic", SkinRarity::Mythic}});
    // The colour the new skin starts with serves as the fallback when the record gives none.
    s.rarityColor = f.Colour("rarityColor", s.rarityColor);
    s.price = f.Int("price", 0, 0);
    s.gemPrice = f.Int("gemPrice", 0, 0);
    s.isLimitedTime = f.Bool("isLimitedTime", false);
    s.isPremium = f.Bool("isPremium", false);
    s.unlockType = f.Enum("unlockType", SkinUnlockType::Free,
                          {{"Free", SkinUnlockType::Free}, {"Purchase", SkinUnlockType::Purchase},
                           {"Achievement", SkinUnlockType::Achievement}, {"Level", SkinUnlockType::Level},
                           {"Event", SkinUnlockType::Event}, {"Premium", SkinUnlockType::Premium},
                           {"LimitedTime", SkinUnlockType::LimitedTime}});
    s.requiredLevel = f.Int("requiredLevel", 0, 0);
    s.requiredAchievement = f.String("requiredAchievement");
    s.isDefault = f.Bool("isDefault", false);
    s.hasSpecialEffect = f.Bool("hasSpecialEffect", false);
    // Loaded independently of hasSpecialEffect, so a bad path is reported even while the effect is
    // switched off. Showing it takes both the flag and the template.
    s.specialEffect = refs.templ(f, "specialEffect");
    s.unlockSound = refs.load<engine::AudioClip>(f, "unlockSound", "sound");
    s.overrideMaterialsForAll = refs.materials(f, "overrideMaterialsForAll");
    // Order matters here, since the overrides are applied in list order and a later match replaces
    // an earlier one.
    for (const auto& o : f.Objects("materialOverrides"))
        s.materialOverrides.push_back({o.String("rendererNameContains"), refs.materials(o, "materials")});
    s.collection = f.Enum("collection", SkinCollection::Default,
                          {{"Default", SkinCollection::Default}, {"Seasonal", SkinCollection::Seasonal},
                           {"Holiday", SkinCollection::Holiday}, {"Premium", SkinCollection::Premium},
                           {"Achievement", SkinCollection::Achievement}, {"Special", SkinCollection::Special},
                           {"Community", SkinCollection::Community}});
    s.collectionOrder = f.Int("collectionOrder", 0);
    return s;
}

// Keeps order and length, so each material stays at the position it had in the skin's list.
std::vector<engine::Material*> MaterialList(const std::vector<engine::Ref<engine::Material>>& refs) {
    std::vector<engine::Material*> out;
    out.reserve(refs.size());
    for (const auto& r : refs) out.push_back(r.get());
    return out;
}

}  // namespace game
