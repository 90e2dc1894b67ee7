#pragma once
#include <optional>
#include <vector>

#include "Script/Skin/CharacterInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

// On each animal model of the character screen: what the animal is, and the skin effect it shows.
class CharacterSelectChar : public engine::Behaviour {
public:
    // Absent on a model that describes no animal.
    std::optional<CharacterInfo> m_Info;
    // The animal's character index (equal to the model's position on the screen).
    int m_Index = 0;
    // Where a skin's special effect is placed; the model itself when unset.
    engine::Ref<engine::SceneObject> skinEffectAnchor;
    // The effect object currently shown on this model.
    engine::Ref<engine::SceneObject> currentSkinEffect;

    const std::optional<CharacterInfo>& info() const { return m_Info; }
    int index() const { return m_Index; }

    // The materials each renderer of the model had before any skin was applied, taken on first use,
    // so that applying a skin starts from the model's own look rather than the last skin's.
    struct OwnLook {
        engine::Ref<engine::Renderer> renderer;
        std::vector<engine::Material*> materials;
    };
    std::vector<OwnLook>& OwnLooks();

private:
    std::vector<OwnLook> ownLooks_;
    bool taken_ = false;
};

}  // namespace game
