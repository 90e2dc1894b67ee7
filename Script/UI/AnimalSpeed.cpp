#include "Script/UI/AnimalSpeed.h"

#include "Script/Skill/Player.h"
#include "engine/core/Math.h"

namespace game {

void AnimalSpeed::Start() {
    if (speedVar && Player::Instance && Player::Instance->mAnimal)
        speedVar->Value = Player::Instance->mAnimal->CurrentSpeedIndex();
    showGear();
}

void AnimalSpeed::ChangeSpeed() {
    if (!speedVar) return;
    speedVar->Value += 1;
    // Past the last gear (or from a gear below the first) back to gear 1.
    if (speedVar->Value > static_cast<int>(speedSprites.size()) || speedVar->Value < 1) speedVar->Value = 1;
    showGear();
}

void AnimalSpeed::showGear() {
    if (!speedImage || !speedVar || speedSprites.empty()) return;
    // A gear outside the sprites (the animal has more gears than pictures) shows the nearest one.
    const int gear = engine::Mathf::Clamp(speedVar->Value, 1, static_cast<int>(speedSprites.size()));
    speedImage->setOverrideSprite(speedSprites[static_cast<std::size_t>(gear - 1)].get());
}

}  // namespace game
