#pragma once
#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace engine {

// Points in the frame where engine subsystems plug in their work (physics, animation, drawing ...).
enum class Phase : int { Input, PhysicsWorld, Animate, Visibility, Draw, EndFrame, COUNT };
static_assert(static_cast<int>(Phase::COUNT) == kPhaseCount);

// The runtime's hooks for engine subsystems (physics, animation, input, drawing, UI): game code does
// not include this header.
class RuntimeInternal {
public:
    // Adds work at a point of the frame; returns a token for RemovePhaseHook. PhysicsWorld hooks run
    // once per fixed step with the fixed step length; the others once a frame with the frame length.
    static int AddPhaseHook(Runtime& rt, Phase phase, std::function<void(float)> hook) {
        return rt.AddPhaseHook(phase, std::move(hook));
    }
    static void RemovePhaseHook(Runtime& rt, int token) { rt.RemovePhaseHook(token); }
    // Wakes a hierarchy that became live (creation callbacks, then enable callbacks).
    static void WakeHierarchy(Runtime& rt, SceneObject& root) { rt.WakeHierarchy(root); }

private:
    friend class Runtime;
    static inline Runtime* current_ = nullptr;
};

// Calls f on an object and everything below it, depth first (index loops: f may add children).
template <class F>
void ForEachInTree(SceneObject& root, F&& f) {
    f(root);
    for (std::size_t i = 0; i < root.children().size(); ++i) ForEachInTree(*root.children()[i], f);
}

}  // namespace engine
