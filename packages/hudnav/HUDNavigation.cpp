/*
 * Enabled markers enter one shared list and leave it when disabled; the system walks that list in
 * LateUpdate and writes distance, viewport position and visibility into each marker. The markers
 * compute none of this themselves. The walk holds a reference to the live list, so nothing may
 * enable or disable a marker during it.
 */
#include "packages/hudnav/HUDNavigation.h"

#include <algorithm>

#include "engine/render/Camera.h"

namespace hudnav {
namespace {
std::vector<engine::Ref<HUDNavigationElement>>& active() {
    static std::vector<engine::Ref<HUDNavigationElement>> list;
    return list;
}
}  // namespace

const std::vector<engine::Ref<HUDNavigationElement>>& HUDNavigationElement::Active() {
    // Refs whose marker was destroyed read as null and are dropped before a caller walks the list.
    std::erase_if(active(), [](const engine::Ref<HUDNavigationElement>& e) { return !e; });
    return active();
}

void HUDNavigationElement::ShowMarkerOf(engine::SceneObject& owner, bool shown) {
    auto* marker = owner.GetComponentInChildren<HUDNavigationElement>(true);
    if (!marker) return;
    if (&marker->sceneObject() == &owner) marker->setEnabled(shown);
    else marker->sceneObject().SetActive(shown);
}

void HUDNavigationElement::OnEnable() { active().push_back(engine::Ref<HUDNavigationElement>(this)); }

void HUDNavigationElement::OnDisable() {
    // A disabled marker gets no more updates, so flags left set would keep it shown.
    isShown = false;
    isOnScreen = false;
    std::erase_if(active(), [this](const engine::Ref<HUDNavigationElement>& e) { return !e || e.get() == this; });
}

void HUDNavigationSystem::Awake() { Instance = this; }

void HUDNavigationSystem::UpdateElements() {
    engine::Camera* camera = engine::Camera::main();
    engine::SceneObject* player = PlayerTransform.get();
    for (auto& ref : HUDNavigationElement::Active()) {
        HUDNavigationElement* e = ref.get();
        if (!e || !e->isActiveAndEnabled()) continue;
        engine::Vector3 pos = e->transform().position();
        e->distance = player ? engine::Vector3::Distance(pos, player->transform().position()) : 0.0f;
        if (camera) {
            e->viewportPosition = camera->WorldToViewportPoint(pos);
            // A point behind the camera can still have x and y within 0..1, so depth is tested
            // too.
            e->isOnScreen = e->viewportPosition.z > 0 && e->viewportPosition.x >= 0 && e->viewportPosition.x <= 1 &&
                            e->viewportPosition.y >= 0 && e->viewportPosition.y <= 1;
        } else {
            e->isOnScreen = false;
        }
        // With hideDistance 50, a marker at 50 is shown and one at 51 is not.
        e->isShown = e->isOnScreen && (e->hideDistance <= 0 || e->distance <= e->hideDistance);
    }
}

}  // namespace hudnav
