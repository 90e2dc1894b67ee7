#include "Script/UI/GenderController.h"

#include "Script/PlayerPrefsKey.h"
#include "Script/UI/UiShortcuts.h"

namespace game {

// The toggles are set without notifying, so that showing the saved state (or the other toggle
// following) never runs this controller's callback again.
void GenderController::OnEnable() {
    const bool gender = PlayerPrefsKey::UserGender();
    if (m_GenderToggle[0]) m_GenderToggle[0]->SetIsOnWithoutNotify(gender);
    if (m_GenderToggle[1]) m_GenderToggle[1]->SetIsOnWithoutNotify(!gender);
}

void GenderController::OnGenderChanged(int tag) {
    PlayButtonSound();
    auto& first = m_GenderToggle[0];
    auto& second = m_GenderToggle[1];
    if (tag == 0) {
        if (!first) return;
        PlayerPrefsKey::SetUserGender(first->isOn());
        if (second) second->SetIsOnWithoutNotify(!first->isOn());
    } else {
        if (!second) return;
        PlayerPrefsKey::SetUserGender(!second->isOn());
        if (first) first->SetIsOnWithoutNotify(!second->isOn());
    }
}

}  // namespace game
