#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiEvents.h"

namespace game {

// Shows `text` in a tooltip while the pointer is over this object: a copy of `tooltipPrefab` (its first
// Text below shows the text) placed at the pointer on the top canvas. Switching the component off
// closes the tooltip.
class UIShowToolTip : public engine::Behaviour, public engine::IPointerEnterHandler, public engine::IPointerExitHandler {
public:
    // The tooltip template (dormant instance); without one nothing is shown.
    engine::Ref<engine::SceneObject> tooltipPrefab;
    std::string text;

    // The open tooltip, or nullptr.
    engine::SceneObject* current() const { return current_.get(); }

    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
    void Update() override;
    void OnDisable() override;

private:
    void close();

    engine::Ref<engine::SceneObject> current_;
};

}  // namespace game
