/*
 * Keeps a chosen index with its caption, and builds the option list from scratch as child objects
 * each time it opens. A click toggles between Show and Hide; a row's click goes through setValue
 * and then Hide. list_ is the only record of being open, so Show sets it and Hide clears it. Each
 * list is a snapshot: options changed while it is open appear at the next opening.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRect.h"

namespace engine {

void Dropdown::set(int v, bool notify) {
    if (options.empty()) return;
    // With three options, 7 becomes 2 and -1 becomes 0; if that is already the value, no event
    // fires.
    int c = Mathf::Clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (c == value_) return;
    value_ = c;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (auto& t : texts) options.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // options is public and can shrink behind value_, so the index is checked again; out of range
    // leaves the caption blank.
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
    // At least 20 units high, so a flat or not yet sized dropdown still gets usable rows.
    float itemHeight = std::max(self.rect().height, 20.0f);
    // The list takes the look of the dropdown: its background colour and its caption's text.
    const Image* face = sceneObject().GetComponent<Image>();
    const Text* caption = captionText.get();
    const Color back = face ? face->color : Color::white();
    auto& list = SceneObject::Create("Dropdown List", &sceneObject());
    auto& listRect = list.AddComponent<UiRect>();
    // Hangs below the dropdown, as wide as it, one row per option.
    listRect.setAnchorMin({0, 0});
    listRect.setAnchorMax({1, 0});
    listRect.setPivot({0.5f, 1});
    listRect.setAnchoredPosition({0, 0});
    // The anchors already span the parent's width, so the x delta is 0. Four options at height 30
    // make a list 120 high.
    listRect.setSizeDelta({0, itemHeight * static_cast<float>(options.size())});
    // A tap anywhere else closes the list: a clear catcher over the whole canvas, below the rows.
    Ref<Dropdown> owner = this;
    // Without an Image or a canvas there is no catcher, and the list closes by a row or the
    // dropdown itself.
    if (Canvas* canvas = face ? face->canvas() : nullptr) {
        auto& blocker = SceneObject::Create("Blocker", &list);
        auto& r = blocker.AddComponent<UiRect>();
        const Rect whole = canvas->rootCanvas().rect().rect();
        const auto c = canvas->rootCanvas().rect().GetWorldCorners();
        const auto own = listRect.GetWorldCorners();
        // World units per canvas unit, taken from the canvas's bottom edge.
        const float scale = whole.width > 0 ? (c[3].x - c[0].x) / whole.width : 1.0f;
        // Three canvases wide and high around the canvas's middle: it still covers the screen after a
        // turn of the device.
        r.setAnchorMin({0, 0});
        r.setAnchorMax({0, 0});
        r.setPivot({0.5f, 0.5f});
        r.setSizeDelta({whole.width * 3, whole.height * 3});
        const Vector3 middle = (c[0] + c[2]) * 0.5f;
        // The catcher is anchored to the list's lower left corner, so the offset to the canvas's
        // middle is measured from there and turned into canvas units: 800 world units at scale 2
        // give 400.
        r.setAnchoredPosition({(middle.x - own[0].x) / scale, (middle.y - own[0].y) / scale});
        blocker.AddComponent<Image>().color = {0, 0, 0, 0};
        // Holds a Ref rather than a bare pointer, so a click after the dropdown is gone does
        // nothing.
        blocker.AddComponent<Button>().onClick.AddListener([owner] {
            if (owner) owner->Hide();
        });
    }
    list.AddComponent<Image>().color = {back.r * 0.8f, back.g * 0.8f, back.b * 0.8f, 1};
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto& item = SceneObject::Create("Item " + std::to_string(i) + ": " + options[i].text, &list);
        auto& r = item.AddComponent<UiRect>();
        r.setAnchorMin({0, 1});
        r.setAnchorMax({1, 1});
        r.setPivot({0.5f, 1});
        // Rows hang from the list's top edge: at height 30, row 2 starts at -60.
        r.setAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
        r.setSizeDelta({0, itemHeight});
        // The chosen option stands out.
        const bool chosen = static_cast<int>(i) == value_;
        item.AddComponent<Image>().color = chosen ? Color{back.r * 1.3f + 0.1f, back.g * 1.3f + 0.1f, back.b * 1.3f + 0.1f, 1} : back;
        auto& button = item.AddComponent<Button>();
        int index = static_cast<int>(i);
        button.onClick.AddListener([owner, index] {
            if (!owner) return;
            // The value is set first, so onValueChanged listeners run while the list is still
            // open.
            owner->setValue(index);
            owner->Hide();
        });
        auto& label = SceneObject::Create("Item Label", &item);
        auto& lr = label.AddComponent<UiRect>();
        lr.setAnchorMin({0, 0});
        lr.setAnchorMax({1, 1});
        lr.setSizeDelta({0, 0});
        auto& text = label.AddComponent<Text>();
        text.text = options[i].text;
        // The label fills its row and would otherwise take the click meant for the row's button.
        text.raycastTarget = false;
        if (caption) {
            text.fontSize = caption->fontSize;
            text.color = caption->color;
            text.alignment = caption->alignment;
        }
    }
    list_ = &list;
}

void Dropdown::Hide() {
    if (auto* l = list_.get()) Destroy(*l);
    // Cleared at once so that IsExpanded turns false without depending on when the object is
    // really destroyed.
    list_.reset();
}

// The list is a separate object, so disabling just this component would otherwise leave it on
// screen.
void Dropdown::OnDisable() { Hide(); }

}  // namespace engine
