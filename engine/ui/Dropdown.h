#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;
class Image;
class Sprite;

// A choice among options. Clicking it opens a list of the options as buttons ("Item <i>: <text>"
// under a child "Dropdown List"); clicking one chooses it and closes the list. Setting value from code
// notifies onValueChanged; SetValueWithoutNotify does not.
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    using EngineComponent = Dropdown;  // an engine component, not a game script
    struct OptionData {
        std::string text;
        Sprite* image = nullptr;
    };

    Event<int> onValueChanged;
    // Show the chosen option (both optional).
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;

    int value() const { return value_; }
    // The value clamped to the options (nothing happens without options or when it does not change).
    void setValue(int v) { set(v, true); }
    void SetValueWithoutNotify(int v) { set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    // Removes every option and sets the value to 0 without notifying.
    void ClearOptions();
    // Shows the chosen option in the caption.
    void RefreshShownValue();
    // Opens and closes the option list.
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(PointerEventData& data) override;
    void OnDisable() override;

private:
    void set(int v, bool notify);
    int value_ = 0;
    Ref<SceneObject> list_;
};

}  // namespace engine
