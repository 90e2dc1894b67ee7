/*
 * Moves a tree of nested coroutines forward one wait at a time. The runner keeps the chain of
 * awaiting routines on a stack and resumes the top one; a routine that ends pops itself and hands
 * control to the one awaiting it. Waits are recorded on the runner, where the scheduler reads them
 * to decide when to call Resume again.
 */
#include "engine/core/Routine.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    RoutineRunner* runner = h.promise().runner;
    if (runner && !runner->stack_.empty()) runner->stack_.pop_back();
    // Returning the parent's handle continues it within the same Resume. Only the root has no
    // continuation, and its end finishes the runner.
    if (h.promise().continuation) return h.promise().continuation;
    if (runner) runner->finished_ = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
    RoutineRunner* runner = parent.promise().runner;
    handle_.promise().runner = runner;
    handle_.promise().continuation = parent;
    if (runner) runner->stack_.push_back(handle_);
    return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineRunner* runner = h.promise().runner;
    if (!runner) return;
    const TimeState& t = Runtime::Current().time();
    RoutineWait w = std::move(wait);
    w.frame = t.frameCount;
    // The awaiter carries a duration, made absolute on suspending: Seconds(2) awaited at time 10
    // gives until = 12.
    if (w.kind == RoutineWait::Kind::Seconds) w.until += t.time;
    if (w.kind == RoutineWait::Kind::RealSeconds) w.until += t.unscaledTime;
    runner->wait_ = std::move(w);
}

WaitAwaiter Seconds(float seconds) { return {RoutineWait{RoutineWait::Kind::Seconds, seconds, 0, {}}}; }
WaitAwaiter RealSeconds(float seconds) { return {RoutineWait{RoutineWait::Kind::RealSeconds, seconds, 0, {}}}; }
WaitAwaiter NextFrame() { return {RoutineWait{RoutineWait::Kind::NextFrame, 0, 0, {}}}; }
WaitAwaiter EndOfFrame() { return {RoutineWait{RoutineWait::Kind::EndOfFrame, 0, 0, {}}}; }
WaitAwaiter PhysicsStep() { return {RoutineWait{RoutineWait::Kind::PhysicsStep, 0, 0, {}}}; }
WaitAwaiter Until(std::function<bool()> predicate) {
    return {RoutineWait{RoutineWait::Kind::Until, 0, 0, std::move(predicate)}};
}

RoutineRunner::RoutineRunner(Routine root, std::shared_ptr<LifeToken> ownerToken, const void* owner, int id)
    : root_(std::move(root)), ownerToken_(std::move(ownerToken)), owner_(owner), id_(id) {
    if (root_.valid()) {
        // The promise holds this runner's address, so the runner must not move.
        root_.handle().promise().runner = this;
        stack_.push_back(root_.handle());
    } else {
        finished_ = true;
    }
}

RoutineRunner::~RoutineRunner() = default;

bool RoutineRunner::ownerAlive() const { return ownerToken_ && ownerToken_->alive; }

bool RoutineRunner::Resume() {
    if (finished_ || stopped_ || stack_.empty()) return false;
    wait_ = {};
    stack_.back().resume();
    if (root_.handle().done()) finished_ = true;
    if (finished_ && root_.handle().promise().error) {
        std::exception_ptr error = root_.handle().promise().error;
        // Cleared before throwing, so the root's error surfaces once; a child's error goes to its
        // parent through await_resume.
        root_.handle().promise().error = nullptr;
        std::rethrow_exception(error);
    }
    return !finished_;
}

}  // namespace engine
