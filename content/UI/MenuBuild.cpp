/*
 * Builds pieces of user interface as scene objects under a parent the caller gives, and returns a
 * reference to the part the caller goes on to fill or listen to. Box sets the rectangle, and Fill
 * or Rounded puts an image on it; labels, buttons, dialogs, lists and bars are composed from
 * these. The rounded shape is shared through the resource table, so its pixels are computed on
 * first use. Dialogs and panels are handed back inactive, and the caller decides what opens them.
 */
#include "content/UI/MenuBuild.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "content/UI/UiBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Layers.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DialogDimmer.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "packages/loc/Localize.h"

namespace content::menu {

// Both anchors are the same point, so the size delta is the real size and doesn't follow the
// parent's. With anchor {0, 1} and `at` {340, -245} the box sits 340 right of and 245 below the
// parent's top left corner.
engine::SceneObject& Box(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                         engine::Vector2 anchor) {
    auto& obj = engine::SceneObject::Create(name, &parent);
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin(anchor);
    rect.setAnchorMax(anchor);
    rect.setSizeDelta(size);
    rect.setAnchoredPosition(at);
    return obj;
}

// Adds a new image at each call, so call it once per object; to recolour later, change the
// existing image.
engine::Image& Fill(engine::SceneObject& obj, engine::Color color) {
    auto& image = obj.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

engine::Sprite* RoundedSprite() {
    const std::string path = "UI/Style/Rounded";
    // A sprite already stored under this path wins; the one built below is stored there too, so
    // the next call ends here.
    if (auto* s = engine::Resources::Load<engine::Sprite>(path)) return s;
    // 48 x 48 px, corners of radius 16 with a one-pixel soft edge.
    constexpr int kSize = 48;
    constexpr float kRadius = 16;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The nearest point of the inner square from 16 to 32. Along a straight side only one
            // axis differs: pixel (0, 24) is 15.5 away and stays opaque, while the corner pixel
            // (0, 0) is about 21.9 away and turns transparent.
            const float cx = std::clamp(px, kRadius, kSize - kRadius), cy = std::clamp(py, kRadius, kSize - kRadius);
            const float d = std::hypot(px - cx, py - cy);
            // Alpha falls from 1 at distance 15.5 to 0 at 16.5, which gives the soft edge.
            texture->SetPixel(x, y, {1, 1, 1, std::clamp(kRadius - d + 0.5f, 0.0f, 1.0f)});
        }
    auto sprite = engine::Sprite::Create(texture);
    // Borders of 18 keep the whole curve, with 2 pixels to spare, in the unstretched corners; the
    // middle 12 pixels stretch.
    sprite->border = {kRadius + 2, kRadius + 2, kRadius + 2, kRadius + 2};
    // The resource table takes ownership; callers get a plain pointer they must not delete.
    return static_cast<engine::Sprite*>(&engine::Resources::Add(path, std::move(sprite)));
}

engine::Image& Rounded(engine::SceneObject& obj, engine::Color color) {
    auto& image = Fill(obj, color);
    image.setSprite(RoundedSprite());
    image.type = engine::Image::Type::Sliced;
    return image;
}

// With equal anchors the offsets alone give the size: {-20, -28} and {20, 28} make a 40 x 56
// rectangle around the anchor point.
void Place(engine::SceneObject& obj, engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 offsetMin,
           engine::Vector2 offsetMax) {
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin(anchorMin);
    rect.setAnchorMax(anchorMax);
    rect.setOffsetMin(offsetMin);
    rect.setOffsetMax(offsetMax);
}

void Stretch(engine::SceneObject& obj, float inset) {
    auto& rect = obj.GetOrAddComponent<engine::UiRect>();
    rect.setAnchorMin({0, 0});
    rect.setAnchorMax({1, 1});
    rect.setAnchoredPosition({});
    // With the anchors at the parent's corners this is the difference from the parent's size: an
    // inset of 10 in a parent 200 wide gives -20, so 180.
    rect.setSizeDelta({-2 * inset, -2 * inset});
}

engine::SceneObject& Dialog(engine::SceneObject& parent, const char* name, engine::Vector2 size, const char* titleTerm,
                            bool closeButton, std::function<void()> onClose) {
    auto& dim = engine::SceneObject::Create(name, &parent);
    Stretch(dim);
    Fill(dim, kDimColor);
    dim.AddComponent<engine::DialogDimmer>();
    auto& window = Box(dim, "Window", size);
    Rounded(window, kPanelColor);
    if (titleTerm) {
        // A child of the dimmer, made after the window so that it draws over it. The width leaves
        // 130 free at each side, clear of the close button, which reaches 92 in from the right
        // edge.
        auto& title = Label(dim, "Title", {size.x - 260, 70}, {0, size.y / 2 - 50}, kTitleSize, titleTerm);
        title.color = {1, 0.92f, 0.7f, 1};
    }
    // Comes before the early return, so a dialog without a close button starts closed too.
    dim.SetActive(false);
    if (!closeButton) return dim;
    engine::Ref<engine::SceneObject> ref(dim);
    // An empty function counts as none given, so passing {} also gets this default.
    if (!onClose) onClose = [ref] {
        if (ref) ref->SetActive(false);
    };
    auto& close = MakeButton(dim, "CloseButton", {80, 80}, {size.x / 2 - 52, size.y / 2 - 52}, nullptr, std::move(onClose));
    close.sceneObject().GetComponent<engine::Image>()->color = kDangerColor;
    Label(close.sceneObject(), "X", {80, 80}, {}, kTitleSize).text = "X";
    return dim;
}

engine::Text& Label(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at, int fontSize,
                    const char* term) {
    auto& text = Box(parent, name, size, at).AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.alignment = engine::TextAnchor::MiddleCenter;
    // Lets a press on a caption reach the button beneath it.
    text.raycastTarget = false;
    if (term) text.sceneObject().AddComponent<loc::Localize>().SetTerm(term);
    return text;
}

engine::Button& MakeButton(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                           const char* term, std::function<void()> onClick, engine::Vector2 anchor) {
    auto& obj = Box(parent, name, size, at, anchor);
    Rounded(obj, kButtonColor);
    // VideoOfferFace looks this child up by the name "Text", so the two must agree.
    if (term) Label(obj, "Text", size, {}, kTextSize, term);
    auto& button = obj.AddComponent<engine::Button>();
    if (onClick) button.onClick.AddListener(std::move(onClick));
    return button;
}

engine::SceneObject& Panel(engine::SceneObject& parent, const char* name, engine::Vector2 size) {
    auto& obj = Box(parent, name, size);
    Rounded(obj, kPanelColor);
    obj.SetActive(false);
    return obj;
}

engine::SceneObject& ScrollList(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at) {
    auto& view = Box(parent, name, size, at);
    // Takes the drag everywhere in the view, drawn as nothing.
    Fill(view, {0, 0, 0, 0});
    view.AddComponent<engine::RectMask2D>();
    auto& content = engine::SceneObject::Create("Content", &view);
    auto& rect = content.AddComponent<engine::UiRect>();
    rect.setAnchorMin({0, 1});
    rect.setAnchorMax({1, 1});
    // The pivot on the top edge makes the content grow downwards as the fitter changes its height,
    // so the first row stays at the top.
    rect.setPivot({0.5f, 1});
    rect.setAnchoredPosition({});
    rect.setSizeDelta({0, size.y});
    auto& fit = content.AddComponent<engine::ContentSizeFitter>();
    fit.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.content = rect;
    scroll.horizontal = false;
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;
    return content;
}

engine::Toggle& ToggleFace(engine::SceneObject& obj) {
    Rounded(obj, kQuietColor);
    auto& chosen = engine::SceneObject::Create("Chosen", &obj);
    Stretch(chosen);
    auto& mark = Rounded(chosen, kButtonColor);
    // Presses go through the mark to the image on `obj`, which carries the toggle.
    mark.raycastTarget = false;
    auto& toggle = obj.AddComponent<engine::Toggle>();
    toggle.graphic = mark;
    return toggle;
}

void VideoOfferFace(engine::SceneObject& button, float width) {
    constexpr float kIcon = 48;
    ui::Icon(button, "VideoIcon", "UI/Icons/Video", {kIcon, kIcon}, {-width / 2 + 16 + kIcon / 2, 0});
    if (auto* caption = button.FindChild("Text")) {
        auto& rect = caption->GetOrAddComponent<engine::UiRect>();
        // For a width of 300 the icon spans -134 to -86 and the caption gets 212, from -74 to 138:
        // a gap of 12 on either side of it.
        const float room = width - kIcon - 40;
        rect.setSizeDelta({room, 60});
        rect.setAnchoredPosition({width / 2 - 12 - room / 2, 0});
        if (auto* text = caption->GetComponent<engine::Text>()) text->color = kCoinColor;
    }
}

engine::Image& Bar(engine::SceneObject& parent, const char* name, engine::Vector2 size, engine::Vector2 at,
                   engine::Color color, engine::Vector2 anchor) {
    auto& back = Box(parent, name, size, at, anchor);
    Fill(back, kBarBack);
    // A child over the backing, so the returned image is only the coloured part; to move or hide
    // the whole bar, use its parent.
    auto& fill = Fill(Box(back, "Fill", size), color);
    fill.type = engine::Image::Type::Filled;
    // From the left edge (an image fills round its centre unless told).
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.fillOrigin = engine::Image::Left;
    return fill;
}

engine::SceneObject& ScreenCanvas(const char* name, int sortingOrder) {
    auto& obj = engine::SceneObject::Create(name);
    obj.setLayer(engine::LayerMask::NameToLayer("UI"));
    obj.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    auto& scaler = obj.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1920, 1080};
    scaler.matchWidthOrHeight = 0.5f;
    return obj;
}

}  // namespace content::menu
