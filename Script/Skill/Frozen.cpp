#include "Script/Skill/Frozen.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/util/Log.h"
#include "packages/fx/MaterialOverlay.h"

namespace game {
namespace {
// The creature a collider belongs to: the nearest object up the chain with an AI control. Pooled
// creatures sit under their pool's object, so the hierarchy's root would be the pool; a prop without an
// AI control counts from its root.
engine::SceneObject& creatureOf(engine::SceneObject& colliderObject) {
    if (auto* ai = colliderObject.GetComponentInParent<animal::AIControl>()) return ai->sceneObject();
    return colliderObject.root();
}
}  // namespace

void Frozen::Start() {
    FrozenEnemy();
    Invoke(&Frozen::DestroySelf, destroyAfter);
}

void Frozen::FrozenEnemy() {
    if (!effectSetting) {
        engine::Log::Error("Frozen: " + sceneObject().name() + " has no effect setting; nothing is frozen");
        return;
    }
    std::vector<const engine::SceneObject*> handled;
    for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), effectSetting->effectRadius,
                                                              effectSetting->layerMask)) {
        engine::SceneObject& root = creatureOf(c->sceneObject());
        // A creature (or prop) reached by several of its colliders is handled once.
        if (std::find(handled.begin(), handled.end(), &root) != handled.end()) continue;
        handled.push_back(&root);
        const auto renderers = root.GetComponentsInChildren<engine::Renderer>(true);
        if (auto* ai = root.GetComponent<animal::AIControl>()) {
            if (ai->isFrozen) continue;
            ai->Frozen(true);
            frozen_.emplace_back(ai);
        }
        if (renderers.empty() || !Effect) continue;
        engine::SceneObject& overlay = engine::Instantiate(*Effect, &renderers.front()->sceneObject());
        overlay.transform().setLocalPosition({});
        overlays_.emplace_back(overlay);
        if (auto* material = overlay.GetComponent<fx::MaterialOverlay>()) material->UpdateMaterial(c->transform());
    }
}

void Frozen::release() {
    for (auto& ai : frozen_)
        if (ai && ai->isFrozen) ai->Frozen(false);
    frozen_.clear();
    for (auto& overlay : overlays_)
        if (overlay) engine::Destroy(*overlay);
    overlays_.clear();
}

void Frozen::DestroySelf() {
    release();
    engine::Destroy(sceneObject());
}

}  // namespace game
