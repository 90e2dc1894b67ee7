#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace engine {

class RoutineRunner;

// A step-wise routine: a C++20 coroutine that returns Routine and co_awaits waits (Seconds, NextFrame ...)
// or other routines. It does nothing until started with Behaviour::StartRoutine (or awaited by another
// routine); stopping it destroys its frame, so its locals are released at once.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineRunner* runner = nullptr;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it to completion as part of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent);
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, PhysicsStep, Until };
    Kind kind = Kind::None;
    double until = 0;                 // Seconds / RealSeconds: the time to resume at
    long long frame = 0;              // the frame it was suspended in
    std::function<bool()> predicate;  // Until
};

// Waits, used as `co_await Seconds(2)`.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
// Scaled game seconds.
WaitAwaiter Seconds(float seconds);
// Unscaled seconds.
WaitAwaiter RealSeconds(float seconds);
WaitAwaiter NextFrame();
WaitAwaiter EndOfFrame();
WaitAwaiter PhysicsStep();
// Resumes on the first frame (after this one) on which the predicate is true.
WaitAwaiter Until(std::function<bool()> predicate);

// Drives one started routine tree; owned by the runtime's scheduler.
class RoutineRunner {
public:
    RoutineRunner(Routine root, std::shared_ptr<struct LifeToken> ownerToken, const void* owner, int id);
    ~RoutineRunner();

    // Resumes the innermost waiting routine; returns false once the tree has finished.
    bool Resume();
    bool finished() const { return finished_; }
    int id() const { return id_; }
    const void* owner() const { return owner_; }
    bool ownerAlive() const;
    RoutineWait& wait() { return wait_; }
    void Stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

private:
    friend class Routine;
    friend struct Routine::promise_type::FinalAwaiter;
    friend struct WaitAwaiter;
    Routine root_;
    std::vector<std::coroutine_handle<Routine::promise_type>> stack_;
    RoutineWait wait_;
    std::shared_ptr<struct LifeToken> ownerToken_;
    const void* owner_;
    int id_;
    bool finished_ = false;
    bool stopped_ = false;
};

// Identifies a started routine; stop it through the behaviour that started it.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
