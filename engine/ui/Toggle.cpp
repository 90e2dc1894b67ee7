#include "engine/ui/Toggle.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::setGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (auto* old = group_.get()) old->UnregisterToggle(*this);
    group_ = group;
    if (group && isActiveAndEnabled()) group->RegisterToggle(*this);
    // Joining a group that already has one on keeps only one on.
    if (group && isOn_ && isActiveAndEnabled()) group->NotifyToggleOn(*this);
}

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Group rules hold once the toggle has joined its group (on enable), not before.
    ToggleGroup* g = group_.get();
    if (g && !g->Contains(*this)) g = nullptr;
    // The last toggle on in a group that does not allow it cannot be switched off directly.
    if (!on && g && !g->allowSwitchOff) {
        bool anotherOn = false;
        for (auto& t : g->toggles())
            if (t && t.get() != this && t->isOn_) anotherOn = true;
        if (!anotherOn) return;
    }
    isOn_ = on;
    updateGraphic();
    if (on && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::updateGraphic() {
    if (auto* g = graphic.get()) g->setEnabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::OnEnable() {
    if (auto* g = group_.get()) {
        g->RegisterToggle(*this);
        if (isOn_) g->NotifyToggleOn(*this);
    }
    updateGraphic();
}

void Toggle::OnDisable() {
    if (auto* g = group_.get()) g->UnregisterToggle(*this);
}

void Toggle::OnDestroy() {
    if (auto* g = group_.get()) g->UnregisterToggle(*this);
}

bool ToggleGroup::Contains(const Toggle& toggle) const {
    for (auto& t : toggles_)
        if (t.get() == &toggle) return true;
    return false;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& t : toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& t : list)
        if (t) sendCallback ? t->setIsOn(false) : t->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    for (auto& t : toggles_)
        if (t.get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
    auto list = toggles_;
    for (auto& t : list) {
        if (!t || t.get() == &toggle || !t->isOn()) continue;
        // Switching another one off is always allowed here: `toggle` is on now.
        t->isOn_ = false;
        t->updateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

}  // namespace engine
