#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Geometry.h"

namespace engine {

class Canvas;
class Graphic;
class Runtime;
class LayoutRebuilder;
class UiRect;

// One UI object under a screen point.
struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    int sortingOrder = 0;  // of the canvas
    int depth = 0;         // draw order within the canvas (higher on top)
    Vector2 screenPosition;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (the mouse, id -1, or a touch, its finger id) handed to UI handlers.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    // Movement since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    bool dragging = false;
    // Still a click candidate: pressed and not moved beyond the drag threshold since.
    bool eligibleForClick = false;
    int clickCount = 0;
    // The object that took the press (its pointer-down or click handler), the object under the press,
    // the object whose drag handlers follow this pointer, and the top-most object under the pointer.
    Ref<SceneObject> pointerPress;
    Ref<SceneObject> rawPointerPress;
    Ref<SceneObject> pointerDrag;
    Ref<SceneObject> pointerEnter;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects the pointer is over (pointerEnter and its parents that got an enter).
    std::vector<Ref<SceneObject>> hovered;
    // Set by a handler that has dealt with the event (for the game's own use).
    bool used = false;
};

// Pointer handler interfaces: a component that implements one gets that event when the pointer acts
// on its object or on an object below it that has no handler of its own.
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
// Called on press for the object that would be dragged (a scroll view stops its fling here).
struct IInitializePotentialDragHandler { virtual ~IInitializePotentialDragHandler() = default; virtual void OnInitializePotentialDrag(PointerEventData&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };

// The UI event system of a runtime: the pointer hit test, pointer-over-UI tests, the selected object
// and the delivery of pointer events from engine::Input (mouse button 0 and every touch). It is made
// on first use (a canvas being enabled makes it) and then runs right after input every frame: layouts
// are rebuilt, then each pointer is hit-tested and its events are delivered.
class UiEvents {
public:
    UiEvents();
    ~UiEvents();
    UiEvents(const UiEvents&) = delete;
    UiEvents& operator=(const UiEvents&) = delete;

    // The current runtime's event system (made when missing).
    static UiEvents& current();

    // All UI objects under a screen point whose graphics take the pointer, top-most first: higher
    // canvas sorting order first, then later in the hierarchy (later siblings draw on top).
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    static void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
    // True when the mouse pointer is over a UI object.
    static bool IsPointerOverGameObject();
    // True when the pointer with this id (a touch's finger id; -1 the mouse) is over a UI object; false
    // for a touch id that is not down.
    static bool IsPointerOverGameObject(int pointerId);
    static SceneObject* currentSelectedGameObject();
    // Selects an object (nullptr clears the selection); the old one is told first.
    static void SetSelectedGameObject(SceneObject* object);

    // How far (screen pixels) a pointer moves before a press turns into a drag and stops being a click.
    float pixelDragThreshold = 10.0f;

    // Runs the frame's pass: rebuild layouts, then the pointers. Called by the runtime hook; tests that
    // change input outside a frame may call it.
    void Process();

    // Handler helpers. Returns the first object from `object` up the parent chain that has an enabled
    // handler of type H (nullptr when none).
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* object) {
        for (SceneObject* o = object; o; o = o->parent())
            if (HasHandler<H>(*o)) return o;
        return nullptr;
    }
    // Calls `fn` on every enabled handler of type H on the object; returns whether there was one.
    template <class H, class F>
    static bool Execute(SceneObject* object, F&& fn) {
        if (!object) return false;
        std::vector<Ref<Component>> targets;
        for (auto& c : object->components())
            if (dynamic_cast<H*>(c.get()) && handlerActive(*c)) targets.emplace_back(c.get());
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (!c || !handlerActive(*c)) continue;
            H* h = dynamic_cast<H*>(c);
            guard(*c, [&] { fn(*h); });
        }
        return !targets.empty();
    }
    // Execute on the first object up the chain that has a handler; returns that object.
    template <class H, class F>
    static SceneObject* ExecuteHierarchy(SceneObject* object, F&& fn) {
        SceneObject* target = GetEventHandler<H>(object);
        if (target) Execute<H>(target, fn);
        return target;
    }
    template <class H>
    static bool HasHandler(const SceneObject& object) {
        for (auto& c : object.components())
            if (dynamic_cast<H*>(c.get()) && handlerActive(*c)) return true;
        return false;
    }

    // The live canvases in the order they were added (for a drawing backend).
    std::vector<Canvas*> canvases() const;
    // Canvases and layout controllers tell the event system they are live (called by the engine).
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddLayoutController(Component& controller);
    void RemoveLayoutController(Component& controller);
    long long NextEnableOrder() { return ++enableCounter_; }
    // Rebuilds every live layout (before the pointer pass and again before drawing).
    void RebuildLayouts();

private:
    static bool handlerActive(const Component& c);
    static void guard(const Component& c, const std::function<void()>& fn);

    // One graphic that can take the pointer, in the flat list the hit test reads (top-most first).
    struct HitTarget {
        SceneObject* object;
        Graphic* graphic;
        const UiRect* rect;
        int sortingOrder;
        int depth;
        Rect bounds;  // on screen, around the rectangle: the exact test runs only for points inside
        bool clipped = false;
        Rect clip;  // what the masks above leave of the screen (when clipped)
    };
    // Walks the screen canvases into hitTargets_ (UiHitTest.cpp).
    void buildHitTargets() const;
    // The hits under a point, top-most first; `reuse` reads the pass's list when it is still fresh.
    std::vector<RaycastResult> raycast(Vector2 screenPosition, bool reuse) const;
    void processMouse();
    void processTouches();
    void processPress(PointerEventData& data);
    void processRelease(PointerEventData& data, bool exitAfter);
    void processMove(PointerEventData& data);
    void processDrag(PointerEventData& data);
    void handleEnterExit(PointerEventData& data, SceneObject* newEnter);
    void updateRaycast(PointerEventData& data);
    void deselectIfChanged(SceneObject* pressed);
    void setSelected(SceneObject* object);

    Runtime* runtime_ = nullptr;
    int inputHook_ = 0;
    int drawHook_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::map<const Canvas*, Vector3> canvasState_;  // screen width, height and scale last laid out for
    std::vector<Ref<Canvas>> unsynced_;              // added since the last pass, not laid out yet
    mutable std::vector<HitTarget> hitTargets_;
    mutable bool hitTargetsFresh_ = false;           // no handler ran since the list was built this pass
    std::vector<Ref<Component>> layoutControllers_;
    long long enableCounter_ = 0;
    PointerEventData mouse_;
    bool mouseInitialised_ = false;
    std::map<int, PointerEventData> touches_;
    Ref<SceneObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine
