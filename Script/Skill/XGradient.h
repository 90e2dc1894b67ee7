#pragma once
#include <array>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace game {

// Recolours the UI graphic on its object as a two-colour gradient: each corner's colour is multiplied
// by the gradient colour at that corner (top to bottom, or left to right).
class XGradient : public engine::MeshEffect {
public:
    enum class Direction { Vertical = 0, Horizontal = 1 };
    Direction direction = Direction::Vertical;
    // Top (vertical) or left (horizontal).
    engine::Color color1 = engine::Color::white();
    // Bottom (vertical) or right (horizontal).
    engine::Color color2 = engine::Color::black();

    void ModifyVertexColors(std::array<engine::Color, 4>& corners) const override;
};

}  // namespace game
