#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {
class Transform;
}

namespace fx {

// Lays an extra material (frost, a hit flash) over every renderer of a target, as one more material
// slot, and takes it off again when the overlay is destroyed.
class MaterialOverlay : public engine::Behaviour {
public:
    // The material laid over the target.
    engine::Ref<engine::Material> overlayMaterial;

    // Lays the overlay over the renderers of `target` and its children (taking it off a previous
    // target first).
    void UpdateMaterial(engine::Transform& target);
    // The renderers that now carry the overlay.
    std::vector<engine::Renderer*> Targets() const;

    void OnDestroy() override;

private:
    void remove();
    std::vector<engine::Ref<engine::Renderer>> covered_;
};

}  // namespace fx
