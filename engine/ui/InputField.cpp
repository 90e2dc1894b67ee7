/*
 * Holds a single line of text and edits it from key presses while focused. Every text change
 * passes through set, which filters and cuts the string, refreshes the label and then notifies if
 * asked. Focus follows selection through OnSelect and OnDeselect, and focused_ makes sure that one
 * period of focus raises onEndEdit once.
 */
#include "engine/ui/InputField.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvents.h"

namespace engine {
namespace {
// Byte length of the first `limit` code points of UTF-8 text.
std::size_t prefixBytes(const std::string& s, int limit) {
    std::size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        if (count == limit) return i;
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; a stray or invalid byte counts as one character, so the
        // scan keeps moving.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the string must not push the index past it.
        i = std::min(s.size(), i + len);
        ++count;
    }
    return s.size();
}

// Removes the last code point.
void popCodePoint(std::string& s) {
    // Drops continuation bytes until a byte of another kind has gone: for C3 A9 it removes A9,
    // then C3, and stops.
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) return;
    }
}
}  // namespace

void InputField::set(const std::string& t, bool notify) {
    // Works on a copy, since setCharacterLimit passes text_ itself as the argument.
    std::string v = t;
    // One line only: a pasted line break would end up in saved names.
    std::erase_if(v, [](char c) { return c == '\n' || c == '\r'; });
    if (characterLimit_ > 0) v.resize(prefixBytes(v, characterLimit_));
    // Compared after filtering, so input that adds only line breaks, or text beyond the limit,
    // raises no event.
    if (v == text_) return;
    text_ = std::move(v);
    updateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::setCharacterLimit(int limit) {
    characterLimit_ = std::max(limit, 0);
    // set is needed only when something is cut: a limit of 3 turns "hello" into "hel" and
    // notifies.
    if (characterLimit_ > 0 && prefixBytes(text_, characterLimit_) < text_.size()) set(text_, true);
}

void InputField::updateLabel() {
    if (auto* t = textComponent.get()) t->text = text_;
    if (auto* p = placeholder.get()) p->setEnabled(text_.empty());
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    focused_ = true;
    // Select leads back here through OnSelect, so it is skipped when this object is already the
    // selection.
    if (UiEvents::currentSelectedGameObject() != &sceneObject()) Select();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise it
    // twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }
void InputField::OnDisable() { DeactivateInputField(); }

void InputField::Update() {
    if (!focused_) return;
    if (Input::GetKeyDown(KeyCode::Return)) {
        UiEvents::SetSelectedGameObject(nullptr);
        // Does nothing if clearing the selection has already ended the edit through OnDeselect.
        DeactivateInputField();
        return;
    }
    // Edits are gathered in a copy and applied once, so a frame with several keys notifies at most
    // once. Keys pressed in the same frame are added in the order of the checks, not of the
    // presses.
    std::string typed = text_;
    if (Input::GetKeyDown(KeyCode::Backspace)) popCodePoint(typed);
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // The cast relies on letter key codes matching lowercase ASCII: 97 gives 'a', and 97 - 32 = 65
    // gives 'A'.
    for (int k = static_cast<int>(KeyCode::A); k <= static_cast<int>(KeyCode::Z); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) typed.push_back(static_cast<char>(shift ? k - 32 : k));
    for (int k = static_cast<int>(KeyCode::Alpha0); k <= static_cast<int>(KeyCode::Alpha9); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) typed.push_back(static_cast<char>(k));
    if (Input::GetKeyDown(KeyCode::Space)) typed.push_back(' ');
    if (typed != text_) setText(typed);
}

}  // namespace engine
