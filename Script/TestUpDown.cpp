/*
 * Moves the object in _trans by _value units per call; an empty reference is ignored.
 */
#include "Script/TestUpDown.h"

#include "engine/core/Transform.h"

namespace game {

void TestUpDown::MoveUp() {
    if (_trans) _trans->transform().Translate(engine::Vector3::up() * _value);
}

void TestUpDown::MoveDown() {
    if (_trans) _trans->transform().Translate(engine::Vector3::down() * _value);
}

}  // namespace game
