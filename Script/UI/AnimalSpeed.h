#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "packages/animal/ScriptableVariables.h"

namespace game {

// The speed-gear button: shows the sprite of the current gear and steps the shared gear variable
// 1, 2, ... up to the number of sprites and back to 1.
class AnimalSpeed : public engine::Behaviour {
public:
    engine::Ref<engine::Image> speedImage;
    // One per gear, gear 1 first.
    std::vector<engine::Ref<engine::Sprite>> speedSprites;
    // The current gear, 1-based.
    engine::Ref<animal::IntVar> speedVar;

    void ChangeSpeed();

    void Start() override;

private:
    void showGear();
};

}  // namespace game
