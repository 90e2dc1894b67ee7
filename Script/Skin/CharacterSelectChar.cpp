/*
 * Records each renderer's shared materials on the first call only, so that call must come before a
 * skin changes the model.
 */
#include "Script/Skin/CharacterSelectChar.h"

namespace game {

std::vector<CharacterSelectChar::OwnLook>& CharacterSelectChar::OwnLooks() {
    if (!taken_) {
        taken_ = true;
        for (auto* r : sceneObject().GetComponentsInChildren<engine::Renderer>(true))
            ownLooks_.push_back({engine::Ref<engine::Renderer>(r), r->sharedMaterials()});
    }
    return ownLooks_;
}

}  // namespace game
