#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class ToggleGroup;

// An on/off switch. Clicking flips it; setting isOn from code notifies onValueChanged like a click
// does, SetIsOnWithoutNotify does not. In a group, switching one on switches the others off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    using EngineComponent = Toggle;  // an engine component, not a game script
    Event<bool> onValueChanged;
    // Shown while the toggle is on (its enabled flag follows isOn).
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on) { set(on, true); }
    void SetIsOnWithoutNotify(bool on) { set(on, false); }
    ToggleGroup* group() const { return group_.get(); }
    // Moves the toggle into a group (nullptr: none).
    void setGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool on, bool notify);
    void updateGraphic();
    bool isOn_ = true;
    Ref<ToggleGroup> group_;
};

// Keeps at most one of its toggles on; without allowSwitchOff the one that is on cannot be switched
// off directly (only by another one going on).
class ToggleGroup : public Behaviour {
public:
    using EngineComponent = ToggleGroup;  // an engine component, not a game script
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // True when the toggle has joined the group (it joins while enabled).
    bool Contains(const Toggle& toggle) const;
    // The toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    // Switches every toggle off, notifying each that changes (allowed whatever allowSwitchOff says).
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

    // Called by toggles.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
