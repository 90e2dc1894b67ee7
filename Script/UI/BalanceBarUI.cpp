/*
 * Keeps a number on screen in step with a stored balance by listening to its change event between
 * enable and disable. A non-zero token means listening, which prevents a second registration.
 */
#include "Script/UI/BalanceBarUI.h"

#include <string>

#include "engine/core/Object.h"

namespace game {

void BalanceBarUI::ShowBalance() {
    if (engine::Text* t = BalanceText()) t->text = std::to_string(read_());
}

void BalanceBarUI::OnEnable() {
    if (listener_) return;
    engine::Ref<BalanceBarUI> self = this;
    listener_ = changed_.AddListener(self, [self] {
        if (self) self->ShowBalance();
    });
}

void BalanceBarUI::OnDisable() {
    if (!listener_) return;
    changed_.RemoveListener(listener_);
    listener_ = 0;
}

}  // namespace game
