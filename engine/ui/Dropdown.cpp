/*
 * Keeps one chosen index into the options, mirrors it in an optional caption and image, and builds
 * a temporary list of buttons when opened. A click toggles between Show and Hide; a row's button
 * passes its index through setValue to set, then hides the list. list_ alone records whether the
 * list is open. Rows copy their text when Show runs, so options changed while the list is open
 * appear in it only after it is closed and opened again.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Dropdown::set(int v, bool notify) {
    if (options.empty()) return;
    // With 3 options, 7 becomes 2 and -1 becomes 0. The comparison follows the clamp, so asking
    // for 7 while 2 is chosen notifies nobody.
    int c = Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (c == value_) return;
    value_ = c;
    // The caption is updated before the event, so listeners already see the new choice.
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    // value_ is untouched, but it may point at a real option only now, as 0 does after the first
    // options arrive.
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // options is public and can shrink without value_ following, so an index out of range shows an
    // empty caption.
    const OptionData* shown = (value_ >= 0 && value_ < static_cast<int>(options.size())) ? &options[value_] : nullptr;
    if (auto* t = captionText.get()) t->text = shown ? shown->text : std::string{};
    if (auto* i = captionImage.get()) {
        i->setSprite(shown ? shown->image : nullptr);
        i->setEnabled(shown && shown->image);
    }
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    if (IsExpanded()) Hide();
    else Show();
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled()) return;
    auto& self = sceneObject().GetOrAddComponent<UiRect>();
    // A flat or not yet sized dropdown still gets rows 20 units high.
    float itemHeight = std::max(self.rect().height, 20.0f);
    auto& list = SceneObject::Create("Dropdown List", &sceneObject());
    auto& listRect = list.AddComponent<UiRect>();
    // Hangs below the dropdown, as wide as it, one row per option.
    listRect.setAnchorMin({0, 0});
    listRect.setAnchorMax({1, 0});
    listRect.setPivot({0.5f, 1});
    listRect.setAnchoredPosition({0, 0});
    listRect.setSizeDelta({0, itemHeight * static_cast<float>(options.size())});
    list.AddComponent<Image>();
    Ref<Dropdown> owner = this;
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto& item = SceneObject::Create("Item " + std::to_string(i) + ": " + options[i].text, &list);
        auto& r = item.AddComponent<UiRect>();
        r.setAnchorMin({0, 1});
        r.setAnchorMax({1, 1});
        r.setPivot({0.5f, 1});
        // Row i hangs i heights below the top edge: at height 30, row 2 sits at -60.
        r.setAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        r.setSizeDelta({0, itemHeight});
        item.AddComponent<Image>();
        auto& button = item.AddComponent<Button>();
        int index = static_cast<int>(i);
        // Hide runs even when setValue changes nothing, so clicking the current option also closes
        // the list.
        button.onClick.AddListener([owner, index] {
            if (!owner) return;
            owner->setValue(index);
            owner->Hide();
        });
        auto& label = SceneObject::Create("Item Label", &item);
        auto& lr = label.AddComponent<UiRect>();
        lr.setAnchorMin({0, 0});
        lr.setAnchorMax({1, 1});
        lr.setSizeDelta({0, 0});
        label.AddComponent<Text>().text = options[i].text;
    }
    list_ = &list;
}

void Dropdown::Hide() {
    if (auto* l = list_.get()) Destroy(*l);
    // Makes IsExpanded false at once, so the next Show builds a new list.
    list_.reset();
}

void Dropdown::OnDisable() { Hide(); }

}  // namespace engine
