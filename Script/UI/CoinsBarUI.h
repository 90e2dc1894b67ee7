#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace game {

// Shows the coin balance: once when it first runs, then on every balance change while enabled.
class CoinsBarUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> GoldText;

    // Shows the current balance.
    void SetCoin();
    // Adds coins (a negative value takes them) through the save-key layer.
    void AddCoin(int value);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Event<>::Token listener_ = 0;
};

}  // namespace game
