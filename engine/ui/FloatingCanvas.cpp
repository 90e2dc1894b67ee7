#include "engine/ui/FloatingCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {
// The live floating canvases of a runtime, placed in the phase after the frame's late updates (where
// cameras follow their targets) and before drawing.
class FloatingCanvases {
public:
    FloatingCanvases() : runtime_(&Runtime::Current()) {
        hook_ = RuntimeInternal::AddPhaseHook(*runtime_, Phase::Visibility, [](float) { FloatingCanvas::PlaceAll(); });
    }
    ~FloatingCanvases() { RuntimeInternal::RemovePhaseHook(*runtime_, hook_); }
    FloatingCanvases(const FloatingCanvases&) = delete;
    FloatingCanvases& operator=(const FloatingCanvases&) = delete;

    std::vector<Ref<FloatingCanvas>> live;

private:
    Runtime* runtime_;
    int hook_ = 0;
};

// The board's placement in one walk up its parents: its own world position, and its parent's world
// turn and scale (what turning and sizing it needs).
struct Pose {
    Vector3 position;
    Quaternion parentRotation;
    Vector3 parentScale{1, 1, 1};
    bool hasParent = false;
};

Pose PoseOf(const Transform& t) {
    Pose pose;
    pose.position = t.localPosition();
    for (const SceneObject* o = t.sceneObject().parent(); o; o = o->parent()) {
        const Transform& up = o->transform();
        const Quaternion r = up.localRotation();
        const Vector3 s = up.localScale();
        pose.position = up.localPosition() + r * Vector3::Scale(s, pose.position);
        pose.parentRotation = pose.hasParent ? r * pose.parentRotation : r;
        pose.parentScale = Vector3::Scale(pose.parentScale, s);
        pose.hasParent = true;
    }
    return pose;
}

// One camera's view volume, made once a frame for all the boards that face it.
struct View {
    const Camera* camera = nullptr;
    Vector3 position;
    Quaternion rotation;
    std::array<Plane, 6> planes;
};

// True when a sphere reaches into the view volume.
bool SphereInView(const std::array<Plane, 6>& planes, Vector3 centre, float radius) {
    for (const Plane& p : planes)
        if (p.GetDistanceToPoint(centre) < -radius) return false;
    return true;
}
}  // namespace

void FloatingCanvas::RemoveAt(std::vector<Ref<FloatingCanvas>>& live, std::size_t i) {
    // The last entry moves into the gap: boards are placed in any order.
    live[i] = std::move(live.back());
    live.pop_back();
    if (i < live.size() && live[i]) live[i]->slot_ = i;
}

Canvas* FloatingCanvas::canvas() {
    if (!canvas_) canvas_ = sceneObject().GetComponent<Canvas>();
    return canvas_.get();
}

float FloatingCanvas::scaleFor(Canvas* canvas) const {
    if (width <= 0 || !canvas) return 0;
    const float across = canvas->rect().rect().width;
    return across > 0 ? width / across : 0;
}

float FloatingCanvas::fadeAt(float distance) const {
    if (fadeDistance <= 0) return 1;
    const float length = std::max(fadeLength, 1e-3f);
    return std::clamp((fadeDistance - distance) / length, 0.0f, 1.0f);
}

void FloatingCanvas::Place(const Camera* camera) {
    Canvas* own = canvas();
    if (!camera) camera = own && own->worldCamera ? own->worldCamera : Camera::main();
    if (!camera) return;
    Transform& t = transform();
    const Transform& eye = camera->transform();
    // The camera's own turn: the canvas's x runs to the view's right and its y up the view, its face
    // towards the camera.
    t.setRotation(eye.rotation());
    if (const float s = scaleFor(own); s > 0) t.setLocalScale({s, s, s});
    fade_ = fadeAt((t.position() - eye.position()).magnitude());
}

bool FloatingCanvas::PlaceIfShown(Vector3 eye, Quaternion eyeRotation, const std::array<Plane, 6>& planes) {
    Transform& t = transform();
    const Pose pose = PoseOf(t);
    fade_ = fadeAt((pose.position - eye).magnitude());
    // A board gone with distance draws nothing: it is turned and sized again the frame it comes back.
    if (fade_ <= 0) return false;
    Canvas* own = canvas();
    if (own) {
        // Whatever way it faces, the board stays within its rectangle's width plus height of its pivot
        // (twice that, for text that runs past its box), at the size it has now; a board that far
        // outside the view cannot show.
        const Rect r = own->rect().rect();
        const Vector3 scale = Vector3::Scale(pose.parentScale, t.localScale());
        const float most = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const float reach = 2 * (std::abs(r.width) + std::abs(r.height)) * most;
        if (!SphereInView(planes, pose.position, reach)) return false;
        if (width > 0 && r.width > 0) {
            const float s = width / r.width;
            if (t.localScale() != Vector3{s, s, s}) t.setLocalScale({s, s, s});
        }
    }
    t.setLocalRotation(pose.hasParent ? pose.parentRotation.Inverse() * eyeRotation : eyeRotation);
    return true;
}

void FloatingCanvas::PlaceAll() {
    auto* all = Runtime::Current().FindService<FloatingCanvases>();
    if (!all) return;
    Camera* main = Camera::main();
    std::vector<View> views;  // almost always one: the main camera's
    for (std::size_t i = 0; i < all->live.size();) {
        FloatingCanvas* f = all->live[i].get();
        if (!f) {
            RemoveAt(all->live, i);
            continue;
        }
        ++i;
        if (!f->isActiveAndEnabled()) continue;
        Canvas* own = f->canvas();
        const Camera* camera = own && own->worldCamera ? own->worldCamera : main;
        if (!camera) continue;
        auto view = std::find_if(views.begin(), views.end(), [camera](const View& v) { return v.camera == camera; });
        if (view == views.end()) {
            const Transform& eye = camera->transform();
            view = views.insert(views.end(), View{camera, eye.position(), eye.rotation(), camera->CalculateFrustumPlanes()});
        }
        f->PlaceIfShown(view->position, view->rotation, view->planes);
    }
}

void FloatingCanvas::OnEnable() {
    auto& all = Runtime::Current().Service<FloatingCanvases>();
    slot_ = all.live.size();
    all.live.emplace_back(this);
    Place();
}

void FloatingCanvas::OnDisable() {
    auto* all = Runtime::TryCurrent() ? Runtime::Current().FindService<FloatingCanvases>() : nullptr;
    if (!all) return;
    if (slot_ < all->live.size() && all->live[slot_].get() == this)
        RemoveAt(all->live, slot_);
    else
        std::erase_if(all->live, [this](const Ref<FloatingCanvas>& f) { return !f || f.get() == this; });
}

}  // namespace engine
