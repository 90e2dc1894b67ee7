/*
 * Hides a target while a dialog's dimmer is open in another canvas tree at the same or a lower
 * sorting order. Dimmers stay listed in a runtime service from Awake to OnDestroy, and
 * HideUnderDialogs scans that list in LateUpdate.
 */
#include "engine/ui/DialogDimmer.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// The dimmers of the running game, open or not.
struct Dimmers {
    std::vector<Ref<DialogDimmer>> all;
};

Canvas* rootCanvasOf(const SceneObject& object) {
    auto* canvas = object.GetComponentInParent<Canvas>();
    return canvas ? &canvas->rootCanvas() : nullptr;
}
}  // namespace

void DialogDimmer::Awake() { Runtime::Current().Service<Dimmers>().all.emplace_back(this); }

void DialogDimmer::OnDestroy() {
    auto& all = Runtime::Current().Service<Dimmers>().all;
    std::erase_if(all, [this](const Ref<DialogDimmer>& d) { return !d || d.get() == this; });
}

void HideUnderDialogs::LateUpdate() {
    SceneObject* shown = target.get();
    Canvas* mine = rootCanvasOf(sceneObject());
    if (!shown || !mine) return;
    bool covered = false;
    for (const auto& d : Runtime::Current().Service<Dimmers>().all) {
        if (!d || !d->isActiveAndEnabled()) continue;
        Canvas* theirs = rootCanvasOf(d->sceneObject());
        // With this root canvas at order 10, dimmers at 5 or 10 cover it and one at 20 does not.
        if (theirs && theirs != mine && theirs->sortingOrder <= mine->sortingOrder) covered = true;
    }
    // Switches only on a change; the target returns once nothing covers it.
    if (shown->activeSelf() == covered) shown->SetActive(!covered);
}

}  // namespace engine
