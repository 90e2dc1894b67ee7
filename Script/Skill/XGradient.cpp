/*
 * Scales the four corner colours in place by color1 and color2, picking each corner's factor from
 * the direction.
 */
#include "Script/Skill/XGradient.h"

namespace game {
namespace {
// Alpha is multiplied too: 0.5 by 0.5 gives 0.25.
engine::Color Multiply(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

void XGradient::ModifyVertexColors(std::array<engine::Color, 4>& corners) const {
    // Corners: bottom-left, top-left, top-right, bottom-right.
    const bool vertical = direction == Direction::Vertical;
    // Top-left takes color1 and bottom-right color2 in both directions; the other two corners
    // swap.
    const engine::Color bottomLeft = vertical ? color2 : color1;
    const engine::Color topLeft = color1;
    const engine::Color topRight = vertical ? color1 : color2;
    const engine::Color bottomRight = color2;
    corners[0] = Multiply(corners[0], bottomLeft);
    corners[1] = Multiply(corners[1], topLeft);
    corners[2] = Multiply(corners[2], topRight);
    corners[3] = Multiply(corners[3], bottomRight);
}

}  // namespace game
