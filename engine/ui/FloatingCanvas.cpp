#include "engine/ui/FloatingCanvas.h"

#include <algorithm>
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
}  // namespace

void FloatingCanvas::Place(const Camera* camera) {
    auto* canvas = sceneObject().GetComponent<Canvas>();
    if (!camera) camera = canvas && canvas->worldCamera ? canvas->worldCamera : Camera::main();
    if (!camera) return;
    Transform& t = transform();
    const Transform& eye = camera->transform();
    // The camera's own turn: the canvas's x runs to the view's right and its y up the view, its face
    // towards the camera.
    t.setRotation(eye.rotation());
    if (width > 0 && canvas) {
        const float across = canvas->rect().rect().width;
        if (across > 0) {
            const float s = width / across;
            t.setLocalScale({s, s, s});
        }
    }
    fade_ = 1;
    if (fadeDistance > 0) {
        const float d = (t.position() - eye.position()).magnitude();
        const float length = std::max(fadeLength, 1e-3f);
        fade_ = std::clamp((fadeDistance - d) / length, 0.0f, 1.0f);
    }
}

void FloatingCanvas::PlaceAll() {
    auto* all = Runtime::Current().FindService<FloatingCanvases>();
    if (!all) return;
    std::erase_if(all->live, [](const Ref<FloatingCanvas>& f) { return !f; });
    for (auto& f : all->live)
        if (f->isActiveAndEnabled()) f->Place();
}

void FloatingCanvas::OnEnable() {
    auto& all = Runtime::Current().Service<FloatingCanvases>();
    all.live.emplace_back(this);
    Place();
}

void FloatingCanvas::OnDisable() {
    if (auto* all = Runtime::TryCurrent() ? Runtime::Current().FindService<FloatingCanvases>() : nullptr)
        std::erase_if(all->live, [this](const Ref<FloatingCanvas>& f) { return !f || f.get() == this; });
}

}  // namespace engine
