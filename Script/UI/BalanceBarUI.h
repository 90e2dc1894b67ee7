#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"

namespace game {

// What the coin and gem bars share: a balance shown once when the bar first runs, then again on every
// change of that balance while the bar is enabled.
class BalanceBarUI : public engine::Behaviour {
public:
    void Start() override { ShowBalance(); }
    void OnEnable() override;
    void OnDisable() override;

protected:
    // `changed` is raised after the balance that `read` returns was written.
    BalanceBarUI(engine::Event<>& changed, int (*read)()) : changed_(changed), read_(read) {}
    // The text the balance is shown in (none: nothing is shown).
    virtual engine::Text* BalanceText() const = 0;
    // Shows the current balance.
    void ShowBalance();

private:
    engine::Event<>& changed_;
    int (*read_)();
    engine::Event<>::Token listener_ = 0;
};

}  // namespace game
