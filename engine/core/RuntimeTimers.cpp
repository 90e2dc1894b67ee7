// The runtime's timer invocations and step-wise routines: kept per behaviour, run in the frame's
// timer and routine phases, stopped with their behaviour.
#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeInternal.h"
#include "engine/util/Log.h"

namespace engine {

// Keeps timers and routines in flat lists on the runtime, each entry holding its owner's address
// and life token; the token is checked before the address is followed, as the owner may be gone.
// Step runs due timers after Update and then resumes routines, with further routine passes after
// each fixed step and near the end of the frame. Callbacks may add or cancel entries during a
// pass, so entries are flagged first and swept out afterwards.
void Runtime::AddTimer(Behaviour& owner, InvokeKey key, float delay, float period, std::function<void()> fn) {
    auto t = std::make_shared<Timer>();
    t->owner = &owner;
    t->token = owner.lifeToken();
    t->key = std::move(key);
    t->due = time_.time + std::max(0.0f, delay);
    t->period = period;
    t->fn = std::move(fn);
    timers_.push_back(std::move(t));
    owner.hasTimers_ = true;
}

void Runtime::CancelTimers(Behaviour& owner, const InvokeKey* key) {
    if (!owner.hasTimers_) return;
    // The flag matters as well as the erase: runTimers may be walking a snapshot that shares these
    // timers, and it skips those flagged here.
    for (auto& t : timers_)
        if (t->owner == &owner && (!key || t->key == *key)) t->cancelled = true;
    std::erase_if(timers_, [](auto& t) { return t->cancelled; });
    if (!key) owner.hasTimers_ = false;
}

bool Runtime::IsInvoking(const Behaviour& owner, const InvokeKey* key) const {
    if (!owner.hasTimers_) return false;
    for (auto& t : timers_)
        if (!t->cancelled && t->token->alive && t->owner == &owner && (!key || t->key == *key)) return true;
    return false;
}

void Runtime::runTimers() {
    if (timers_.empty()) return;
    // Copies the pointers, not the timers. Timers added by a callback wait for the next frame, and
    // one that cancels itself stays allocated until its call returns.
    auto snapshot = timers_;
    // Timers fire in due order within a frame.
    std::stable_sort(snapshot.begin(), snapshot.end(), [](auto& a, auto& b) { return a->due < b->due; });
    for (auto& t : snapshot) {
        if (t->cancelled || !t->token->alive) {
            t->cancelled = true;
            continue;
        }
        if (t->owner->destroyRequested()) {
            t->cancelled = true;
            continue;
        }
        if (t->due > time_.time) continue;
        if (t->period > 0) {
            t->due += t->period;
            // Missed repeats are dropped, not replayed. With due 1.0 and period 0.5, a frame at
            // 1.2 moves due to 1.5; a frame at 2.7 would leave 1.5 in the past, so due becomes
            // 3.2.
            if (t->due <= time_.time) t->due = time_.time + t->period;
        } else {
            // A one-shot is retired before its call, so IsInvoking no longer counts it inside the
            // callback.
            t->cancelled = true;
        }
        Guard("an invoked method", *t->owner, t->fn);
    }
    std::erase_if(timers_, [](auto& t) { return t->cancelled || !t->token->alive; });
}

// ---------------------------------------------------------------------------------------------------
// Routines

RoutineHandle Runtime::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (owner.destroyRequested() || !owner.sceneObject().live() || !owner.sceneObject().activeInHierarchy()) {
        Log::Error("Routine could not be started on '" + owner.sceneObject().name() + "': the object is inactive");
        return {};
    }
    int id = nextRoutineId_++;
    routines_.push_back(std::make_unique<RoutineRunner>(std::move(routine), owner.lifeToken(), &owner, id));
    owner.hasRoutines_ = true;
    // The runner's address holds even if the first stretch starts more routines and the vector
    // grows. It is listed before Resume so that this stretch can already be stopped through its
    // owner.
    RoutineRunner* r = routines_.back().get();
    Guard("a routine", owner, [&] { r->Resume(); });
    return RoutineHandle{id};
}

void Runtime::StopRoutine(const Behaviour& owner, RoutineHandle handle) {
    if (!owner.hasRoutines_) return;
    for (auto& r : routines_)
        if (r->owner() == &owner && r->id() == handle.id) r->Stop();
}

void Runtime::StopRoutines(Behaviour& owner) {
    if (!owner.hasRoutines_) return;
    // Stop leaves the entry in the list, so a resume pass in progress keeps its indices;
    // resumeRoutines removes it at the end.
    for (auto& r : routines_)
        if (r->owner() == &owner) r->Stop();
    owner.hasRoutines_ = false;
}

void Runtime::resumeRoutines(RoutineWait::Kind kind) {
    using K = RoutineWait::Kind;
    if (routines_.empty()) return;
    // Routines started during this pass lie beyond n and wait for a later one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineRunner* r = routines_[i].get();
        if (r->finished() || r->stopped()) continue;
        if (!r->ownerAlive() || static_cast<const Behaviour*>(r->owner())->destroyRequested()) {
            r->Stop();
            continue;
        }
        RoutineWait& w = r->wait();
        // A wait stamped with frame 7 is not due in frame 7, only from frame 8 on. End-of-frame
        // and physics waits skip this test, so a routine can resume on several fixed steps within
        // one frame.
        bool later = time_.frameCount > w.frame;
        bool due = false;
        switch (w.kind) {
            case K::Seconds: due = kind == K::Seconds && later && time_.time + 1e-9 >= w.until; break;
            // Compares with the unscaled clock, so this wait still runs out while timeScale is 0.
            case K::RealSeconds: due = kind == K::Seconds && later && time_.unscaledTime + 1e-9 >= w.until; break;
            case K::NextFrame: due = kind == K::Seconds && later; break;
            case K::Until: due = kind == K::Seconds && later && (!w.predicate || w.predicate()); break;
            case K::EndOfFrame: due = kind == K::EndOfFrame; break;
            case K::PhysicsStep: due = kind == K::PhysicsStep; break;
            case K::None: due = kind == K::Seconds; break;
        }
        if (!due) continue;
        Guard("a routine", *static_cast<const Behaviour*>(r->owner()), [&] { r->Resume(); });
    }
    std::erase_if(routines_, [](auto& r) { return r->finished() || r->stopped(); });
}

}  // namespace engine
