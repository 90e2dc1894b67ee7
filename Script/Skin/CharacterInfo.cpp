/*
 * Resolves an animal's current skin to the icon or preview template to show, asking the skin data
 * on each call, so a newly selected skin takes effect with no cached result to refresh.
 */
#include "Script/Skin/CharacterInfo.h"

#include "Script/Skin/CharacterSkinData.h"

namespace game {

engine::Sprite* CharacterInfo::GetCurrentSkinIcon(int /*characterIndex*/) const {
    if (hasSkinSystem && skinData)
        if (const SkinInfo* skin = skinData->GetCurrentSkin(); skin && skin->icon) return skin->icon.get();
    return icon.get();
}

const engine::ObjectTemplate* CharacterInfo::GetCurrentSkinPrefab(int /*characterIndex*/) const {
    if (hasSkinSystem && skinData)
        if (const SkinInfo* skin = skinData->GetCurrentSkin()) return skin->skinPrefab;
    return nullptr;
}

}  // namespace game
