#include "engine/ui/UiEvents.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {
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
    // Both hooks captured this, so they must be gone before the object is.
    RuntimeInternal::RemovePhaseHook(*runtime_, inputHook_);
    RuntimeInternal::RemovePhaseHook(*runtime_, drawHook_);
}

UiEvents& UiEvents::current() { return Runtime::Current().Service<UiEvents>(); }

bool UiEvents::handlerActive(const Component& c) {
    // An object waiting to be destroyed gets no more events, even though it still exists.
    if (c.destroyRequested()) return false;
    if (const Behaviour* b = c.asBehaviour()) return b->isActiveAndEnabled();
    return c.sceneObject().activeInHierarchy();
}

void UiEvents::guard(const Component& c, const std::function<void()>& fn) {
    // A handler may open, move or close what the next pointer hits.
    if (auto* events = Runtime::Current().FindService<UiEvents>()) events->hitTargetsFresh_ = false;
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
    unsynced_.emplace_back(&canvas);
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
        // Climbs while the parent has an active layout group; a disabled group ends the run. With
        // groups A over B over C, all three arrive at A, and the duplicate check leaves one
        // rebuild.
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

SceneObject* UiEvents::currentSelectedGameObject() { return current().selected_.get(); }

void UiEvents::SetSelectedGameObject(SceneObject* object) { current().setSelected(object); }

void UiEvents::setSelected(SceneObject* object) {
    // While a change is under way, requests from OnSelect or OnDeselect handlers are ignored,
    // which prevents endless recursion.
    if (selecting_ || selected_.get() == object) return;
    selecting_ = true;
    Ref<SceneObject> old = selected_;
    selected_ = object;
    if (old) Execute<Selectable>(old.get(), [](Selectable& s) { s.OnDeselect(); });
    // OnDeselect may have destroyed the new object. The Ref would then no longer match, and the
    // raw pointer is not used.
    if (object && selected_.get() == object) Execute<Selectable>(object, [](Selectable& s) { s.OnSelect(); });
    selecting_ = false;
}

void UiEvents::deselectIfChanged(SceneObject* pressed) {
    // Pressing inside the selected control keeps the selection; pressing empty space or something
    // else clears it.
    if (GetEventHandler<Selectable>(pressed) != selected_.get()) setSelected(nullptr);
}

void UiEvents::Process() {
    RebuildLayouts();
    // A new screen size or scale moves every rectangle of a canvas.
    const auto width = static_cast<float>(Screen::width());
    const auto height = static_cast<float>(Screen::height());
    // A canvas laid out for the first time: a world canvas's tree does not depend on the screen, so
    // this is the only time the pass lays one out.
    for (auto& ref : unsynced_)
        if (Canvas* c = ref.get(); c && c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay && c->isRootCanvas())
            c->rect().SyncTree();
    unsynced_.clear();
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        // World canvases leave before the root test: in a crowd nearly every canvas is one.
        if (!c || c->renderMode != Canvas::RenderMode::ScreenSpaceOverlay || !c->isRootCanvas()) continue;
        Vector3 key{width, height, c->scaleFactor()};
        auto [it, fresh] = canvasState_.try_emplace(c, key);
        if (fresh || it->second != key) {
            it->second = key;
            c->rect().SyncTree();
        }
    }
    hitTargetsFresh_ = false;
    // As on a phone, a frame with touches ignores the mouse.
    processTouches();
    if (Input::touchCount() == 0) processMouse();
}

}  // namespace engine
