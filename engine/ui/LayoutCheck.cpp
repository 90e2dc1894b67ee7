#include "engine/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {
constexpr float kSlack = 1.0f;  // screen pixels a box may pass a limit by (rounding)


bool covers(const Rect& a, const Rect& b) {
    return a.x <= b.x + kSlack && a.y <= b.y + kSlack && a.xMax() >= b.xMax() - kSlack && a.yMax() >= b.yMax() - kSlack;
}

bool nested(const SceneObject& a, const SceneObject& b) { return a.IsChildOf(b) || b.IsChildOf(a); }

std::string number(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
std::string size(const Rect& r) { return number(r.width) + "x" + number(r.height); }
std::string place(const Rect& r) { return size(r) + " at (" + number(r.x) + ", " + number(r.y) + ")"; }

struct Seen {
    SceneObject* object;
    Rect box;      // on screen
    Rect visible;  // what the masks above leave of it
    float scale;   // the canvas's scale factor
    int order = 0;                   // drawing order (later draws over earlier)
    const Graphic* shape = nullptr;  // its picture or fill (not a text)
    float opacity = 0;               // of that shape, canvas groups included
    int canvas = 0;                  // which root canvas it is on, in drawing order
};

struct Walk {
    std::vector<Seen> graphics, controls, texts;
    std::vector<const Toggle*> toggles;
    std::vector<const Slider*> sliders;
    int counter = 0;
    int canvas = 0;

    void visit(SceneObject& o, float scale, bool clipped, Rect clip) {
        if (!o.activeSelf()) return;
        for (auto* mask : o.GetComponents<RectMask2D>()) {
            if (!mask->enabled()) continue;
            clip = clipped ? Rect::Intersection(clip, mask->screenRect()) : mask->screenRect();
            clipped = true;
        }
        if (CanvasGroup::EffectiveAlpha(o) <= 0) return;
        if (auto* rect = o.GetComponent<UiRect>()) {
            const Rect box = rect->WorldBounds();
            const Rect visible = clipped ? Rect::Intersection(box, clip) : box;
            const bool seen = visible.width > kSlack && visible.height > kSlack;
            if (seen) {
                bool control = false, drawn = false, text = false;
                const Graphic* shape = nullptr;
                for (auto& c : o.components()) {
                    // A control a player can tap (a slider that only shows progress is none).
                    if (auto* s = dynamic_cast<Selectable*>(c.get());
                        s && s->enabled() && (s->interactable() || dynamic_cast<Button*>(s)))
                        control = true;
                    if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t->enabled()) toggles.push_back(t);
                    if (auto* s = dynamic_cast<Slider*>(c.get()); s && s->enabled()) sliders.push_back(s);
                    auto* g = dynamic_cast<Graphic*>(c.get());
                    if (!g || !g->enabled()) continue;
                    if (auto* t = dynamic_cast<Text*>(g)) {
                        if (!t->text.empty() && t->color.a > 0) text = drawn = true;
                    } else if (g->color.a > 0.02f) {
                        drawn = true;
                        if (!shape) shape = g;
                    }
                }
                const int order = counter++;
                const float opacity = shape ? shape->color.a * CanvasGroup::EffectiveAlpha(o) : 0;
                const Seen seenHere{&o, box, visible, scale, order, shape, opacity, canvas};
                // A control over the whole screen is a catcher, not something to aim at.
                if (control && !covers(visible, Screen::safeArea())) controls.push_back(seenHere);
                if (drawn) graphics.push_back(seenHere);
                if (text) texts.push_back(seenHere);
            }
        }
        for (std::size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], scale, clipped, clip);
    }
};
// Controls that do not show their state: a player cannot tell which toggle is on, or reads a value
// off a slider that its fill or handle does not have.
void checkStates(const Walk& walk, std::vector<LayoutFinding>& out) {
    for (const Toggle* t : walk.toggles)
        if (!t->graphic)
            out.push_back({LayoutFinding::Kind::State, "no state: the toggle " + UiPath(t->sceneObject()) +
                                                           " has no graphic that shows it on"});
    // A long bar that fills round its centre shows a wedge in its middle, not how far it is filled.
    for (const Seen& g : walk.graphics) {
        const auto* image = dynamic_cast<const Image*>(g.shape);
        if (!image || image->type != Image::Type::Filled) continue;
        const bool radial = image->fillMethod != Image::FillMethod::Horizontal && image->fillMethod != Image::FillMethod::Vertical;
        if (radial && (g.box.width > 3 * g.box.height || g.box.height > 3 * g.box.width))
            out.push_back({LayoutFinding::Kind::State, "no state: the bar " + UiPath(*g.object) +
                                                           " fills round its centre instead of along its length"});
    }
    for (const Slider* s : walk.sliders) {
        const bool reversed = s->direction == Slider::Direction::RightToLeft || s->direction == Slider::Direction::TopToBottom;
        const int axis = s->direction == Slider::Direction::LeftToRight || s->direction == Slider::Direction::RightToLeft ? 0 : 1;
        const float t = s->normalizedValue();
        auto on = [axis](Vector2 v) { return axis == 0 ? v.x : v.y; };
        auto wrong = [](float is, float want) { return std::abs(is - want) > 0.01f; };
        std::string what;
        if (const UiRect* fill = s->fillRect.get())
            if (wrong(on(reversed ? fill->anchorMin() : fill->anchorMax()), reversed ? 1 - t : t)) what = "fill";
        if (const UiRect* handle = s->handleRect.get())
            if (wrong(on(handle->anchorMin()), reversed ? 1 - t : t)) what += what.empty() ? "handle" : " and handle";
        if (!what.empty())
            out.push_back({LayoutFinding::Kind::State, "no state: the slider " + UiPath(s->sceneObject()) + "'s " + what +
                                                           (what == "fill and handle" ? " are" : " is") +
                                                           " not where its value " + number(s->value()) + " puts it"});
    }
}
}  // namespace

std::string UiPath(const SceneObject& object) {
    std::string path = object.name();
    for (const SceneObject* p = object.parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::vector<LayoutFinding> CheckLayout(const FontMetrics* font) {
    UiEvents& events = UiEvents::current();
    events.RebuildLayouts();
    Walk walk;
    // In the order the window draws them.
    std::vector<Canvas*> roots;
    for (Canvas* canvas : events.canvases())
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas() &&
            canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay)
            roots.push_back(canvas);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->enableOrder() < b->enableOrder();
    });
    for (Canvas* canvas : roots) {
        canvas->rect().SyncTree();
        walk.visit(canvas->sceneObject(), canvas->scaleFactor(), false, {});
        ++walk.canvas;
    }
    std::vector<LayoutFinding> out;

    const Rect safe = Screen::safeArea();
    // Controls a player can reach: the top-most thing at the middle belongs to them (or to a control
    // inside them). Under a dimmer or a panel they are out of play; under another control, covered.
    std::vector<const Seen*> reachable;
    for (const Seen& c : walk.controls) {
        const auto hits = UiEvents::RaycastAll(c.visible.center());
        std::size_t own = hits.size();
        bool blocked = false;
        for (std::size_t i = 0; i < hits.size() && own == hits.size(); ++i) {
            SceneObject* hit = hits[i].gameObject.get();
            SceneObject* owner = hit ? UiEvents::GetEventHandler<Selectable>(hit) : nullptr;
            // A control over the whole screen is a catcher (a tap beside an open list closes it).
            if (owner && !nested(*owner, *c.object))
                if (auto* r = owner->GetComponent<UiRect>(); r && covers(r->WorldBounds(), safe)) owner = nullptr;
            if (owner && nested(*owner, *c.object)) own = i;
            else if (!owner) blocked = true;  // a dimmer or a panel lies over it
            if (blocked) break;
        }
        if (blocked || own == hits.size()) continue;
        if (own == 0) {
            reachable.push_back(&c);
            continue;
        }
        SceneObject* top = UiEvents::GetEventHandler<Selectable>(hits.front().gameObject.get());
        out.push_back({LayoutFinding::Kind::Covered,
                       "covered: " + UiPath(*c.object) + " lies under " + UiPath(*top) + " at its middle"});
    }
    // A control a player can reach, partly drawn over by a picture that lets the pointer through, is
    // hidden there yet still takes taps: an accident. (A picture inside it is its decoration, a marker
    // on a map or a badge; one that takes the pointer makes the control unreachable at its middle.)
    for (const Seen* c : reachable) {
        const Seen* over = nullptr;
        for (const Seen& g : walk.graphics) {
            if (g.order <= c->order || !g.shape || g.opacity < 0.7f || nested(*g.object, *c->object)) continue;
            // Inside the control, or a badge centred on it: its decoration.
            if (covers(g.visible, safe) || covers(c->visible, g.visible) || c->visible.Contains(g.visible.center())) continue;
            const Rect both = Rect::Intersection(g.visible, c->visible);
            if (both.width <= 4 * kSlack || both.height <= 4 * kSlack) continue;
            if (!(g.shape->raycastTarget && CanvasGroup::AllowsRaycasts(*g.object))) over = &g;
        }
        if (over)
            out.push_back({LayoutFinding::Kind::Covered,
                           "hidden: " + UiPath(*c->object) + " is drawn over by " + UiPath(*over->object)});
    }
    // An open dialog dims everything behind it; a control of a canvas drawn over that dimmer stays in
    // play beside the dialog (a menu row that opens another panel while a question waits for its answer).
    for (const Seen* c : reachable)
        for (const Seen& g : walk.graphics) {
            if (g.canvas >= c->canvas || !g.shape || g.opacity < 0.3f || !covers(g.visible, safe)) continue;
            if (!(g.shape->raycastTarget && CanvasGroup::AllowsRaycasts(*g.object))) continue;
            out.push_back({LayoutFinding::Kind::Covered, "over a dialog: " + UiPath(*c->object) +
                                                             " stays in play over the dimmer " + UiPath(*g.object)});
            break;
        }
    for (std::size_t i = 0; i < reachable.size(); ++i)
        for (std::size_t j = i + 1; j < reachable.size(); ++j) {
            const Seen& a = *reachable[i];
            const Seen& b = *reachable[j];
            if (nested(*a.object, *b.object)) continue;
            const Rect both = Rect::Intersection(a.visible, b.visible);
            if (both.width <= kSlack || both.height <= kSlack) continue;
            out.push_back({LayoutFinding::Kind::Overlap, "overlap: " + UiPath(*a.object) + " and " + UiPath(*b.object) +
                                                             " share " + place(both)});
        }

    // A text drawn over by an opaque picture that lets the pointer through is hidden by accident (one
    // that takes the pointer is a panel over it, a dimmer puts it out of play, as for controls).
    // Returns whether the letters are in play (not under a panel or a dimmer) and not hidden.
    auto hiddenText = [&](const SceneObject& text, const Rect& letters, int order) -> bool {
        if (letters.width <= kSlack || letters.height <= kSlack) return false;
        for (const Seen& g : walk.graphics) {
            if (g.order <= order || !g.shape || nested(*g.object, text)) continue;
            if (covers(g.visible, safe) && g.opacity >= 0.3f) return false;
            if (g.opacity < 0.7f && !(g.shape->raycastTarget && CanvasGroup::AllowsRaycasts(*g.object))) continue;
            const Rect both = Rect::Intersection(g.visible, letters);
            if (both.width <= 4 * kSlack || both.height <= 4 * kSlack) continue;
            if (g.shape->raycastTarget && CanvasGroup::AllowsRaycasts(*g.object)) {
                // Under a panel, by design; under a button, an accident.
                SceneObject* control = UiEvents::GetEventHandler<Selectable>(g.object);
                if (!control) return false;
                out.push_back({LayoutFinding::Kind::Covered,
                               "hidden text: " + UiPath(text) + " lies under " + UiPath(*control)});
                return false;
            }
            out.push_back({LayoutFinding::Kind::Covered,
                           "hidden text: " + UiPath(text) + " is drawn over by " + UiPath(*g.object)});
            return false;
        }
        return true;
    };
    struct Letters {
        const SceneObject* text;
        Rect box;
    };
    std::vector<Letters> shown;
    if (font) {
        for (const Seen& s : walk.texts) {
            for (auto* text : s.object->GetComponents<Text>()) {
                if (!text->enabled() || text->text.empty()) continue;
                const Rect local = text->rectTransform().rect();
                const Vector2 need = MeasureText(*text, local.width, MeasureWith(*font, s.scale));
                // Where the letters are on screen: the measured block placed by the alignment.
                const int anchor = static_cast<int>(text->alignment);
                const float w = std::min(need.x, local.width) * s.scale, h = std::min(need.y, local.height) * s.scale;
                const float fx = (anchor % 3) * 0.5f, fy = 1.0f - (anchor / 3) * 0.5f;
                const Rect letters{s.box.x + (s.box.width - w) * fx, s.box.y + (s.box.height - h) * fy, w, h};
                const Rect seenLetters = Rect::Intersection(letters, s.visible);
                if (hiddenText(*s.object, seenLetters, s.order)) shown.push_back({s.object, seenLetters});
                if (need.x <= local.width + kSlack / s.scale && need.y <= local.height + kSlack / s.scale) continue;
                out.push_back({LayoutFinding::Kind::TextOverflow,
                               "text overflow: " + UiPath(*s.object) + " \"" + text->text + "\" needs " + number(need.x) +
                                   "x" + number(need.y) + " in " + size(local)});
            }
        }
    }

    // Two texts in play whose letters run into each other.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i].text == shown[j].text || nested(*shown[i].text, *shown[j].text)) continue;
            const Rect both = Rect::Intersection(shown[i].box, shown[j].box);
            if (both.width <= 4 * kSlack || both.height <= 4 * kSlack) continue;
            out.push_back({LayoutFinding::Kind::Overlap, "texts overlap: " + UiPath(*shown[i].text) + " and " +
                                                             UiPath(*shown[j].text) + " share " + place(both)});
        }

    checkStates(walk, out);

    for (const Seen& g : walk.graphics) {
        const Rect& v = g.visible;
        const bool inside = v.x >= safe.x - kSlack && v.y >= safe.y - kSlack && v.xMax() <= safe.xMax() + kSlack &&
                            v.yMax() <= safe.yMax() + kSlack;
        if (inside) continue;
        // A background or a dimmer covers the whole screen on purpose.
        if (covers(v, safe)) continue;
        out.push_back({LayoutFinding::Kind::OutsideScreen, "outside the screen: " + UiPath(*g.object) + " " + place(v) +
                                                               " in a safe area of " + place(safe)});
    }
    return out;
}

}  // namespace engine
