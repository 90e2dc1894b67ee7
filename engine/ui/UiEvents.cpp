#include "engine/ui/UiEvents.h"

#include <algorithm>
#include <set>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {
// The chain from `object` up to (not including) `stop`, as references that survive handlers that
// destroy objects.
std::vector<Ref<SceneObject>> chainUpTo(SceneObject* object, SceneObject* stop) {
    std::vector<Ref<SceneObject>> out;
    for (SceneObject* o = object; o && o != stop; o = o->parent()) out.emplace_back(o);
    return out;
}

SceneObject* commonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (SceneObject* x = a; x; x = x->parent())
        for (SceneObject* y = b; y; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}
}  // namespace

UiEvents::UiEvents() : runtime_(&Runtime::Current()) {
    // Input polls in its own Input-phase hook; making it first registers that hook before this one,
    // so the pointer pass always sees this frame's input.
    InputSystem::Get();
    // Scripted taps on UI objects go to the middle of their rectangle on screen.
    InputScript::SetTargetResolver([](const SceneObject& target) -> std::optional<Vector2> {
        auto* rect = target.GetComponent<UiRect>();
        Canvas* canvas = rect ? rect->canvas() : nullptr;
        if (!canvas || canvas->rootCanvas().renderMode != Canvas::RenderMode::ScreenSpaceOverlay) return std::nullopt;
        // As a player would, first scroll a list until the target shows.
        ScrollRect::RevealForTap(target);
        Rect r = rect->rect();
        Vector3 c = rect->LocalToWorld({r.center().x, r.center().y, 0});
        return Vector2{c.x, c.y};
    });
    inputHook_ = RuntimeInternal::AddPhaseHook(*runtime_, Phase::Input, [this](float) { Process(); });
    drawHook_ = RuntimeInternal::AddPhaseHook(*runtime_, Phase::Visibility, [this](float) { RebuildLayouts(); });
}

UiEvents::~UiEvents() {
    RuntimeInternal::RemovePhaseHook(*runtime_, inputHook_);
    RuntimeInternal::RemovePhaseHook(*runtime_, drawHook_);
}

UiEvents& UiEvents::current() { return Runtime::Current().Service<UiEvents>(); }

bool UiEvents::handlerActive(const Component& c) {
    if (c.destroyRequested()) return false;
    if (const Behaviour* b = c.asBehaviour()) return b->isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

void UiEvents::guard(const Component& c, const std::function<void()>& fn) {
    Runtime::Current().Guard("UI event", c, fn);
}

std::vector<Canvas*> UiEvents::canvases() const {
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (c) out.push_back(c.get());
    return out;
}

void UiEvents::AddCanvas(Canvas& canvas) {
    for (auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
    canvasState_.erase(&canvas);
}

void UiEvents::RemoveCanvas(Canvas& canvas) {
    canvasState_.erase(&canvas);
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

void UiEvents::AddLayoutController(Component& controller) {
    for (auto& c : layoutControllers_)
        if (c.get() == &controller) return;
    layoutControllers_.emplace_back(&controller);
}

void UiEvents::RemoveLayoutController(Component& controller) {
    std::erase_if(layoutControllers_, [&](const Ref<Component>& c) { return !c || c.get() == &controller; });
}

void UiEvents::RebuildLayouts() {
    std::erase_if(layoutControllers_, [](const Ref<Component>& c) { return !c; });
    if (layoutControllers_.empty()) return;
    // A layout root is the top of a run of objects that each carry a layout group: the group above
    // places (and may size) the one below, so one rebuild from the root covers the run.
    std::vector<SceneObject*> roots;
    for (auto& ref : layoutControllers_) {
        Component* c = ref.get();
        if (!c || !handlerActive(*c)) continue;
        SceneObject* root = &c->sceneObject();
        while (root->parent()) {
            auto* g = root->parent()->GetComponent<LayoutGroup>();
            if (!g || !g->isActiveAndEnabled()) break;
            root = root->parent();
        }
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    // Outer roots first: they may resize the rectangles the inner ones lay out in.
    std::stable_sort(roots.begin(), roots.end(),
                     [](SceneObject* a, SceneObject* b) { return depthOf(*a) < depthOf(*b); });
    for (SceneObject* root : roots)
        if (auto* r = root->GetComponent<UiRect>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*r);
}

std::vector<RaycastResult> UiEvents::raycast(Vector2 screenPosition) const {
    struct Hit {
        RaycastResult result;
        long long order;
    };
    std::vector<Hit> hits;
    for (auto& ref : canvases_) {
        Canvas* canvas = ref.get();
        // Cheap tests first: most canvases in a crowd are world canvases over creatures.
        if (!canvas || canvas->renderMode != Canvas::RenderMode::ScreenSpaceOverlay) continue;
        if (!canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) continue;
        int depth = 0;
        SceneObject& top = canvas->sceneObject();
        bool topBlocks = !top.parent() || CanvasGroup::AllowsRaycasts(*top.parent());
        std::function<void(SceneObject&, bool)> walk = [&](SceneObject& o, bool blocks) {
            if (!o.activeSelf()) return;
            // Nothing below a mask is hit outside it (a scroll view's hidden rows).
            for (auto* mask : o.GetComponents<RectMask2D>())
                if (mask->enabled() && !mask->screenRect().Contains(screenPosition)) return;
            for (auto* g : o.GetComponents<CanvasGroup>()) {
                if (!g->enabled()) continue;
                blocks = g->ignoreParentGroups ? g->blocksRaycasts : (blocks && g->blocksRaycasts);
            }
            for (auto* graphic : o.GetComponents<Graphic>()) {
                ++depth;
                if (!blocks || !graphic->raycastTarget || !graphic->isActiveAndEnabled()) continue;
                auto* rect = o.GetComponent<UiRect>();
                if (!rect || !RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPosition)) continue;
                RaycastResult r;
                r.gameObject = &o;
                r.graphic = graphic;
                r.sortingOrder = canvas->sortingOrder;
                r.depth = depth;
                r.screenPosition = screenPosition;
                hits.push_back({r, canvas->enableOrder()});
            }
            for (std::size_t i = 0; i < o.children().size(); ++i) walk(*o.children()[i], blocks);
        };
        if (top.activeInHierarchy()) walk(top, topBlocks);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.result.sortingOrder != b.result.sortingOrder) return a.result.sortingOrder > b.result.sortingOrder;
        if (a.order != b.order) return a.order > b.order;
        return a.result.depth > b.result.depth;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(std::move(h.result));
    return out;
}

std::vector<RaycastResult> UiEvents::RaycastAll(Vector2 screenPosition) {
    return current().raycast(screenPosition);
}

void UiEvents::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
    auto hits = current().raycast(data.position);
    results.insert(results.end(), hits.begin(), hits.end());
}

bool UiEvents::IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }

bool UiEvents::IsPointerOverGameObject(int pointerId) {
    if (pointerId < 0) return !RaycastAll(Input::mousePosition()).empty();
    for (const Touch& t : Input::touches())
        if (t.fingerId == pointerId) return !RaycastAll(t.position).empty();
    return false;
}

SceneObject* UiEvents::currentSelectedGameObject() { return current().selected_.get(); }

void UiEvents::SetSelectedGameObject(SceneObject* object) { current().setSelected(object); }

void UiEvents::setSelected(SceneObject* object) {
    if (selecting_ || selected_.get() == object) return;
    selecting_ = true;
    Ref<SceneObject> old = selected_;
    selected_ = object;
    if (old) Execute<Selectable>(old.get(), [](Selectable& s) { s.OnDeselect(); });
    if (object && selected_.get() == object) Execute<Selectable>(object, [](Selectable& s) { s.OnSelect(); });
    selecting_ = false;
}

void UiEvents::deselectIfChanged(SceneObject* pressed) {
    if (GetEventHandler<Selectable>(pressed) != selected_.get()) setSelected(nullptr);
}

void UiEvents::Process() {
    RebuildLayouts();
    // A new screen size or scale moves every rectangle of a canvas.
    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isRootCanvas()) continue;
        Vector3 key{width, height, c->scaleFactor()};
        auto [it, fresh] = canvasState_.try_emplace(c, key);
        if (fresh || it->second != key) {
            it->second = key;
            c->rect().SyncTree();
        }
    }
    // As on a phone, a frame with touches ignores the mouse.
    processTouches();
    if (Input::touchCount() == 0) processMouse();
}

void UiEvents::updateRaycast(PointerEventData& data) {
    auto hits = raycast(data.position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void UiEvents::processMouse() {
    Vector2 pos = Input::mousePosition();
    mouse_.pointerId = -1;
    mouse_.delta = mouseInitialised_ ? pos - mouse_.position : Vector2{};
    mouse_.position = pos;
    mouseInitialised_ = true;
    updateRaycast(mouse_);
    if (Input::GetMouseButtonDown(0)) processPress(mouse_);
    if (Input::GetMouseButtonUp(0)) processRelease(mouse_, false);
    processMove(mouse_);
    processDrag(mouse_);
}

void UiEvents::processTouches() {
    std::set<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.insert(t.fingerId);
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
        PointerEventData data = it->second;
        it = touches_.erase(it);
        processRelease(data, true);
    }
}

void UiEvents::processPress(PointerEventData& data) {
    data.eligibleForClick = true;
    data.delta = {};
    data.dragging = false;
    data.used = false;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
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
    if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
        ++data.clickCount;
        Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.pointerDrag && data.dragging)
        ExecuteHierarchy<IDropHandler>(current(), [&](IDropHandler& h) { h.OnDrop(data); });
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
    if (data.pointerDrag && data.dragging)
        Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag.reset();
    if (exitAfter) handleEnterExit(data, nullptr);
}

void UiEvents::processMove(PointerEventData& data) { handleEnterExit(data, data.pointerCurrentRaycast.gameObject.get()); }

void UiEvents::processDrag(PointerEventData& data) {
    if (!data.pointerPress && !data.pointerDrag) return;
    if (data.delta.sqrMagnitude() <= 0.0f) return;
    bool beyond = (data.position - data.pressPosition).sqrMagnitude() >= pixelDragThreshold * pixelDragThreshold;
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
        data.pointerPress.reset();
        data.rawPointerPress.reset();
    }
    Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void UiEvents::handleEnterExit(PointerEventData& data, SceneObject* newEnter) {
    if (!newEnter || !data.pointerEnter) {
        auto old = data.hovered;
        data.hovered.clear();
        for (auto& o : old)
            Execute<IPointerExitHandler>(o.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        data.pointerEnter.reset();
        if (!newEnter) return;
    }
    if (data.pointerEnter.get() == newEnter) return;
    Ref<SceneObject> target = newEnter;
    SceneObject* common = commonRoot(data.pointerEnter.get(), newEnter);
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
