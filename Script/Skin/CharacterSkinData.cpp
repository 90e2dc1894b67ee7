/*
 * Holds one character's list of skins, answers which are unlocked or worn, and fills itself from
 * JSON. The list and the default id come from the asset, whereas unlock state and the worn skin
 * are read from the preference store on each query, so results follow every saved change. The
 * queries return pointers into the list, which stay valid only as long as it is not resized.
 */
#include "Script/Skin/CharacterSkinData.h"

#include <set>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/util/JsonFields.h"
#include "engine/util/PreferenceStore.h"
#include "engine/util/Log.h"

namespace game {

const SkinInfo* CharacterSkinData::GetSkinById(std::string_view skinId) const {
    for (const auto& s : skins)
        if (s.skinId == skinId) return &s;
    return nullptr;
}

// Reuses the const search. Removing const is allowed because this overload is chosen only for a
// non-const object, whose skins are not const either.
SkinInfo* CharacterSkinData::GetSkinById(std::string_view skinId) {
    return const_cast<SkinInfo*>(std::as_const(*this).GetSkinById(skinId));
}

const SkinInfo* CharacterSkinData::GetCurrentSkin() const {
    const std::string saved =
        engine::Runtime::Current().prefs().GetString(SkinInfo::Key::CurrentSkin(characterIndex), defaultSkinId);
    const SkinInfo* skin = GetSkinById(saved);
    // A saved id that is unknown or still locked is passed over. The default skin is then returned
    // without a lock check, so a character with a valid default has something to wear.
    if (skin && skin->IsUnlocked(characterIndex)) return skin;
    return GetSkinById(defaultSkinId);
}

std::vector<const SkinInfo*> CharacterSkinData::GetUnlockedSkins() const {
    std::vector<const SkinInfo*> out;
    for (const auto& s : skins)
        if (s.IsUnlocked(characterIndex)) out.push_back(&s);
    return out;
}

float CharacterSkinData::GetCollectionProgress() const {
    // Keeps an empty list from dividing by zero. With 3 of 4 skins unlocked the result is 0.75.
    if (skins.empty()) return 0;
    return static_cast<float>(GetUnlockedSkins().size()) / static_cast<float>(skins.size());
}

std::map<SkinRarity, std::vector<const SkinInfo*>> CharacterSkinData::GetSkinsByRarity() const {
    std::map<SkinRarity, std::vector<const SkinInfo*>> out;
    // Indexing the map creates the empty entry. This relies on the enum values running from 0 to
    // the count minus 1.
    for (int r = 0; r < kSkinRarityCount; ++r) out[static_cast<SkinRarity>(r)];
    for (const auto& s : skins) out[s.rarity].push_back(&s);
    return out;
}

std::map<SkinCollection, std::vector<const SkinInfo*>> CharacterSkinData::GetSkinsByCollection() const {
    std::map<SkinCollection, std::vector<const SkinInfo*>> out;
    for (int c = 0; c < kSkinCollectionCount; ++c) out[static_cast<SkinCollection>(c)];
    for (const auto& s : skins) out[s.collection].push_back(&s);
    return out;
}

void CharacterSkinData::FromJson(const nlohmann::json& json) {
    engine::JsonFields fields(json);
    if (!fields.Has("characterIndex")) fields.Fail("characterIndex", "is required");
    characterIndex = fields.Int("characterIndex", 0, 0);
    characterName = fields.String("characterName");
    // The loader names the file only for refused assets; these errors name the character instead.
    const std::string asset = "of character " + std::to_string(characterIndex) +
                              (characterName.empty() ? std::string() : " (" + characterName + ")");
    std::set<std::string> ids;
    int position = 0;
    for (const auto& record : fields.Objects("skins")) {
        // Counts left-out records too, so the number in an error matches the position in the JSON
        // array.
        const int at = position++;
        if (!record.Has("skinId") || record.String("skinId").empty()) {
            engine::Log::Error("SkinData " + asset + ": skins[" + std::to_string(at) +
                               "] has no \"skinId\" and is left out");
            continue;
        }
        SkinInfo skin = SkinInfo::FromJson(record, asset);
        // The first record with an id wins, and insert reports false for the later ones.
        if (!ids.insert(skin.skinId).second) {
            engine::Log::Error("SkinData " + asset + ": skins[" + std::to_string(at) + "] repeats the id \"" +
                               skin.skinId + "\" and is left out");
            continue;
        }
        skins.push_back(std::move(skin));
    }
    defaultSkinId = fields.String("defaultSkinId");
    // Runs after the skins are read, since the default id is checked against them. An empty list
    // has nothing to fall back to and keeps the id as read.
    if (skins.empty() || GetSkinById(defaultSkinId)) return;
    // Points into the list, so no skin may be added until the id has been copied below.
    const SkinInfo* fallback = &skins.front();
    for (const auto& s : skins)
        if (s.isDefault) {
            fallback = &s;
            break;
        }
    engine::Log::Error("SkinData " + asset + ": \"defaultSkinId\" " +
                       (defaultSkinId.empty() ? std::string("is missing") : "\"" + defaultSkinId + "\" names no skin") +
                       "; the default skin is \"" + fallback->skinId + "\"");
    defaultSkinId = fallback->skinId;
}

}  // namespace game
