#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Text;

// A one-line text entry. It is focused while selected (a press on it, or ActivateInputField); while
// focused, printable keys type (shift for capitals), Backspace deletes, Return ends the edit.
// Changing the text notifies onValueChanged (SetTextWithoutNotify does not); losing focus raises
// onEndEdit with the text.
class InputField : public Selectable {
public:
    using EngineComponent = InputField;  // an engine component, not a game script
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Shows the text, and the placeholder while the text is empty (both optional).
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;

    const std::string& text() const { return text_; }
    void setText(const std::string& t) { set(t, true); }
    void SetTextWithoutNotify(const std::string& t) { set(t, false); }
    // At most this many characters (code points); 0 = no limit. Cuts the current text.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int limit);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    void OnSelect() override;
    void OnDeselect() override;
    void OnDisable() override;
    void Update() override;

private:
    void set(const std::string& t, bool notify);
    void updateLabel();
    std::string text_;
    int characterLimit_ = 0;
    bool focused_ = false;
};

}  // namespace engine
