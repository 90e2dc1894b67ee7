#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace engine {
class ObjectTemplate;
}

namespace game {

class CharacterSkinData;

// What describes one playable animal on the character screen (set on each model's template).
struct CharacterInfo {
    engine::Ref<engine::Sprite> icon;
    // Shown when the localization has no name or description for the animal.
    std::string name;
    std::string descriptionString;
    // Unlock price in coins; 0 = owned from the start.
    int price = 0;
    bool hasSkinSystem = false;
    engine::Ref<CharacterSkinData> skinData;

    // The current skin's icon when the animal has skins and the skin an icon, else `icon` (the
    // argument is not used).
    engine::Sprite* GetCurrentSkinIcon(int characterIndex) const;
    // The current skin's preview template, or nullptr (the argument is not used).
    const engine::ObjectTemplate* GetCurrentSkinPrefab(int characterIndex) const;
};

}  // namespace game
