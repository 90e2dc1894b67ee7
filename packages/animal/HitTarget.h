#pragma once

namespace animal {

// Something an attack trigger can hurt when the struck object carries no DamageReceiver: the game's
// creature statistics implement it. The trigger looks for it on the struck collider's own object.
class IHitTarget {
public:
    virtual ~IHitTarget() = default;
    // Applies one hit of `value` damage.
    virtual void Damage(float value) = 0;
};

}  // namespace animal
