// The pointer side of the UI event system: each pointer's hit, then its press, release, drag and
// enter/exit events.
#include <set>

#include "engine/input/Input.h"
#include "engine/ui/UiEvents.h"

namespace engine {
namespace {
// The chain from `object` up to (not including) `stop`, as references that survive handlers that
// destroy objects.
std::vector<Ref<SceneObject>> chainUpTo(SceneObject* object, SceneObject* stop) {
    std::vector<Ref<SceneObject>> out;
    // Innermost first, so a button hears its exit or enter before the panel round it. A null stop
    // walks up to the root; a null object gives an empty chain.
    for (SceneObject* o = object; o && o != stop; o = o->parent()) out.emplace_back(o);
    return out;
}

// The nearest object that is an ancestor of both, where each object counts as its own ancestor:
// for a panel and a button inside it, the answer is the panel. Null when either is null or they
// share no root.
SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

}  // namespace

void UiEvents::updateRaycast(PointerEventData& data) {
    auto hits = raycast(data.position, true);
    // With no hit the previous result is replaced by an empty one, so the later steps see a null
    // object, not last frame's.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void UiEvents::processMouse() {
    Vector2 pos = Input::mousePosition();
    mouse_.pointerId = -1;
    // The first call has no earlier position to measure from; without the flag the pointer would
    // seem to jump there from the starting value.
    mouse_.delta = mouseInitialised_ ? pos - mouse_.position : Vector2{};
    mouse_.position = pos;
    mouseInitialised_ = true;
    updateRaycast(mouse_);
    // Press runs before release, so a button that goes down and up within one frame still gives a
    // full click. processRelease then clears the press and drag targets, which makes processDrag
    // below return at once.
    if (Input::GetMouseButtonDown(0)) processPress(mouse_);
    if (Input::GetMouseButtonUp(0)) processRelease(mouse_, false);
    processMove(mouse_);
    processDrag(mouse_);
}

void UiEvents::processTouches() {
    std::set<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.insert(t.fingerId);
        // try_emplace leaves an existing entry alone, so a finger keeps its press and drag state
        // between frames; fresh tells a new finger from a known one.
        auto [it, fresh] = touches_.try_emplace(t.fingerId);
        PointerEventData& data = it->second;
        data.pointerId = t.fingerId;
        data.delta = fresh ? Vector2{} : t.position - data.position;
        data.position = t.position;
        updateRaycast(data);
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A touch first seen after it began is taken as pressed now.
        if (t.phase == TouchPhase::Began || (fresh && !released)) processPress(data);
        if (released) {
            // A finger first seen when it has already ended had no press, so it is dropped without
            // events.
            if (!fresh) processRelease(data, true);
            touches_.erase(t.fingerId);
            continue;
        }
        processDrag(data);
    }
    // A touch that vanished without ending is released where it was last seen.
    for (auto it = touches_.begin(); it != touches_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // Copied out and erased first, so that the next iterator is taken before any handler runs.
        PointerEventData data = it->second;
        it = touches_.erase(it);
        processRelease(data, true);
    }
}

void UiEvents::processPress(PointerEventData& data) {
    data.eligibleForClick = true;
    // A zero delta makes processDrag return early in the press frame; dragging can start from the
    // next movement.
    data.delta = {};
    data.dragging = false;
    data.used = false;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // Looked up again at each use, since a handler run in between may destroy the object that was
    // hit.
    auto current = [&] { return data.pointerCurrentRaycast.gameObject.get(); };

    deselectIfChanged(current());
    // Touches only hover while they are down.
    if (data.pointerId >= 0 && data.pointerEnter.get() != current()) handleEnterExit(data, current());

    // Held as a reference: a pointer-down handler may destroy the object it runs on.
    Ref<SceneObject> pressed = GetEventHandler<IPointerDownHandler>(current());
    if (pressed) Execute<IPointerDownHandler>(pressed.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    else pressed = GetEventHandler<IPointerClickHandler>(current());
    data.pointerPress = pressed;
    data.rawPointerPress = current();
    // Found apart from the press target: for a button in a scroll view, pointerPress can be the
    // button and pointerDrag the scroll view.
    data.pointerDrag = GetEventHandler<IDragHandler>(current());
    if (data.pointerDrag)
        Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(data);
        });
}

void UiEvents::processRelease(PointerEventData& data, bool exitAfter) {
    auto current = [&] { return data.pointerCurrentRaycast.gameObject.get(); };
    Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(current());
    // A click needs the release to resolve to the same handler as the press, and a pointer that
    // has not strayed past the drag threshold since.
    if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
        ++data.clickCount;
        Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    // The drop goes out before the drag's end, while pointerDrag and dragging are still set, so
    // the receiver can tell what was dropped on it.
    if (data.pointerDrag && data.dragging)
        ExecuteHierarchy<IDropHandler>(current(), [&](IDropHandler& h) { h.OnDrop(data); });
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    if (data.pointerDrag && data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.reset();
    // A lifted finger hovers over nothing, so everything it entered gets its exit. The mouse
    // passes false and keeps hovering.
    if (exitAfter) handleEnterExit(data, nullptr);
}

void UiEvents::processMove(PointerEventData& data) { handleEnterExit(data, data.pointerCurrentRaycast.gameObject.get()); }

void UiEvents::processDrag(PointerEventData& data) {
    if (!data.pointerPress && !data.pointerDrag) return;
    if (data.delta.sqrMagnitude() <= 0.0f) return;
    // Measured from the press, not from the last frame, so slow movement adds up. Squares are
    // compared: with a threshold of 10, a move of (6, 8) gives 100 >= 100 and counts as beyond.
    bool beyond = (data.position - data.pressPosition).sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold;
    // Moving back does not restore the click, and this holds without a drag handler too.
    if (beyond) data.eligibleForClick = false;
    if (!data.pointerDrag) return;
    if (!data.dragging && beyond) {
        Execute<IBeginDragHandler>(data.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag taken by another object (a scroll view around a button) ends the press.
    if (data.pointerPress && data.pointerPress.get() != data.pointerDrag.get()) {
        Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // Clearing the press target also rules out a click in processRelease, whose check needs
        // it.
        data.pointerPress.reset();
        data.rawPointerPress.reset();
    }
    Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Sends exits and enters for the part of the two parent chains that differs. Going from button A
// to button B in one panel, the common root is the panel: A exits, B enters, and the panel hears
// nothing.
void UiEvents::handleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        // The list is moved aside before the handlers run, so they see the pointer as hovering
        // over nothing and cannot disturb the loop.
        auto old = data.hovered;
        data.hovered.clear();
        for (auto& o : old)
            Execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        data.pointerEnter.reset();
        if (!newEnter) return;
    }
    if (data.pointerEnter.get() == newEnter) return;
    // Exit handlers may destroy the object being entered; the reference then reads null where the
    // raw pointer would dangle.
    Ref<SceneObject> target = newEnter;
    SceneObject* common = commonRoot(data.pointerEnter.get(), newEnter);
    // Both chains are collected before any handler runs, because a handler may change the parents
    // they are read from.
    auto leaving = chainUpTo(data.pointerEnter.get(), common);
    auto entering = chainUpTo(newEnter, common);
    for (auto& o : leaving) {
        std::erase_if(data.hovered, [&](const Ref<SceneObject>& h) { return !h || h == o; });
        Execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
    }
    data.pointerEnter = target;
    for (auto& o : entering) {
        if (!o) continue;
        data.hovered.push_back(o);
        Execute<IPointerEnterHandler>(o.get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

}  // namespace engine
