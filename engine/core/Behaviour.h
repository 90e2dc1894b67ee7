#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// The key under which a timer invocation is filed: the member pointer's bytes and its class.
struct InvokeKey {
    std::string bytes;
    friend bool operator==(const InvokeKey&, const InvokeKey&) = default;
    template <class T>
    static InvokeKey Of(void (T::*method)()) {
        InvokeKey key;
        key.bytes.assign(typeid(T).name());
        key.bytes.push_back('\0');
        key.bytes.append(reinterpret_cast<const char*>(&method), sizeof(method));
        return key;
    }
};

// A component with an enabled flag and the frame callbacks. The engine calls them in the frame order
// of docs/engine.md; an exception thrown from one is logged with the object's name.
class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // First run: before the first physics step or frame callback after the behaviour was enabled.
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Physics callbacks, delivered to the behaviours of the objects involved.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    // Bits of PhysicsCallbacks: the physics callbacks this behaviour's class overrides (all, for one
    // not added through AddComponent). The physics world builds no event for a callback nobody hears.
    unsigned physicsCallbacks() const { return physicsCallbacks_; }
    struct PhysicsCallbacks {
        static constexpr unsigned Trigger = 1;    // OnTriggerEnter, OnTriggerStay or OnTriggerExit
        static constexpr unsigned Collision = 2;  // OnCollisionEnter, OnCollisionStay or OnCollisionExit
    };
    // Visibility of this object's renderers to any enabled camera.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Timer invocations of a member of this behaviour, named by the member pointer. They keep running
    // while the behaviour is disabled and stop when it is destroyed.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        addTimer(InvokeKey::Of(method), delay, -1.0f, [this, method] { (static_cast<T*>(this)->*method)(); });
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float period) {
        addTimer(InvokeKey::Of(method), delay, period, [this, method] { (static_cast<T*>(this)->*method)(); });
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        cancelTimers(&key(method));
    }
    void CancelInvoke() { cancelTimers(nullptr); }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return isInvoking(&key(method));
    }
    bool IsInvoking() const { return isInvoking(nullptr); }

    // Starts a routine: it runs at once up to its first wait. Routines stop when the object is
    // deactivated or destroyed (not when the behaviour is only disabled). An inactive object cannot
    // start one (logged, returns an empty handle).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // The frame callbacks the runtime calls on every active behaviour that overrides them.
    enum Callback : std::uint8_t { kFixedUpdate, kUpdate, kLateUpdate, kCallbackCount };
    // Whether T overrides a frame callback, read from where name lookup finds it: a class that does not
    // declare it finds Behaviour's own. When that cannot be told (an inaccessible or overloaded
    // declaration) the callback counts as overridden.
    template <class T, Callback C>
    static constexpr bool Overrides() {
        if constexpr (C == kFixedUpdate) {
            if constexpr (requires { &T::FixedUpdate; })
                return !std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>;
        } else if constexpr (C == kUpdate) {
            if constexpr (requires { &T::Update; })
                return !std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>;
        } else {
            if constexpr (requires { &T::LateUpdate; })
                return !std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>;
        }
        return true;
    }
    template <class T>
    static constexpr std::uint8_t CallbacksOf() {
        return static_cast<std::uint8_t>((Overrides<T, kFixedUpdate>() ? 1u << kFixedUpdate : 0u) |
                                         (Overrides<T, kUpdate>() ? 1u << kUpdate : 0u) |
                                         (Overrides<T, kLateUpdate>() ? 1u << kLateUpdate : 0u));
    }

private:
    friend class SceneObject;
    friend class Runtime;
    template <class T>
    static const InvokeKey& key(void (T::*method)()) {
        thread_local InvokeKey k;
        k = InvokeKey::Of(method);
        return k;
    }
    void addTimer(InvokeKey key, float delay, float period, std::function<void()> fn);
    void cancelTimers(const InvokeKey* key);
    bool isInvoking(const InvokeKey* key) const;

    // Which physics callbacks T overrides, read as CallbacksOf reads the frame callbacks; one that
    // cannot be told counts as overridden.
    template <class T>
    static constexpr bool HearsTriggers() {
        if constexpr (requires { &T::OnTriggerEnter; &T::OnTriggerStay; &T::OnTriggerExit; })
            return !std::is_same_v<decltype(&T::OnTriggerEnter), void (Behaviour::*)(Collider&)> ||
                   !std::is_same_v<decltype(&T::OnTriggerStay), void (Behaviour::*)(Collider&)> ||
                   !std::is_same_v<decltype(&T::OnTriggerExit), void (Behaviour::*)(Collider&)>;
        return true;
    }
    template <class T>
    static constexpr bool HearsCollisions() {
        if constexpr (requires { &T::OnCollisionEnter; &T::OnCollisionStay; &T::OnCollisionExit; })
            return !std::is_same_v<decltype(&T::OnCollisionEnter), void (Behaviour::*)(const Collision&)> ||
                   !std::is_same_v<decltype(&T::OnCollisionStay), void (Behaviour::*)(const Collision&)> ||
                   !std::is_same_v<decltype(&T::OnCollisionExit), void (Behaviour::*)(const Collision&)>;
        return true;
    }
    template <class T>
    static constexpr unsigned PhysicsCallbacksOf() {
        return (HearsTriggers<T>() ? PhysicsCallbacks::Trigger : 0u) | (HearsCollisions<T>() ? PhysicsCallbacks::Collision : 0u);
    }

    bool enabled_ = true;
    bool started_ = false;
    bool registered_ = false;  // enabled and active: in the runtime's dispatch lists
    bool hasTimers_ = false;    // may have timers or routines with the runtime (cleared once they end)
    bool hasRoutines_ = false;
    std::uint8_t callbacks_ = (1u << kCallbackCount) - 1;  // set from the type by AddComponent
    int dispatchIndex_[kCallbackCount] = {-1, -1, -1};   // slot in each dispatch list while registered
    unsigned physicsCallbacks_ = ~0u;  // set from the type by AddComponent
};

}  // namespace engine
