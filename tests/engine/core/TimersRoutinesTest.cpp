/*
 * Drives delayed calls, coroutines, background scene loads and event listeners through a simulated
 * runtime, one frame at a time, and checks counters and logs between steps. The behaviours defined
 * here do little beyond recording what the engine did to them, so a test creates one, starts a
 * timer, routine or load on it, steps time forward and then reads the record. Expected values
 * follow from how much time has been stepped, so adding or reordering a step shifts later checks
 * in the same test. The two plain event tests need no runtime and no frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Ticker : public Behaviour {
public:
    int once = 0, repeated = 0;
    void Once() { ++once; }
    void Repeat() { ++repeated; }
};

using TimersAndRoutines = testing_support::EngineFixture;

TEST_F(TimersAndRoutines, invoke_fires_once_after_its_delay) {
    auto& t = SceneObject::Create("t").AddComponent<Ticker>();
    t.Invoke(&Ticker::Once, 0.5f);
    EXPECT_TRUE(t.IsInvoking(&Ticker::Once));
    EXPECT_FALSE(t.IsInvoking(&Ticker::Repeat));
    // 0.45 s stays short of the 0.5 s delay and the next 0.1 s brings the total to 0.55 s, so the
    // call falls between the two checks with a margin on both sides.
    Advance(0.45f);
    EXPECT_EQ(t.once, 0);
    Advance(0.1f);
    EXPECT_EQ(t.once, 1);
    // One more second would expose a timer that armed itself again after firing.
    Advance(1);
    EXPECT_EQ(t.once, 1);
    EXPECT_FALSE(t.IsInvoking(&Ticker::Once));
}

TEST_F(TimersAndRoutines, invoke_repeating_repeats_and_cancels_by_name) {
    auto& t = SceneObject::Create("t").AddComponent<Ticker>();
    t.InvokeRepeating(&Ticker::Repeat, 1.0f, 1.0f);
    t.Invoke(&Ticker::Once, 10.0f);
    // Calls fall due at 1, 2 and 3 s. The extra 0.01 s keeps rounding in the summed frame times
    // from leaving the third one just short.
    Advance(3.01f);
    EXPECT_EQ(t.repeated, 3);
    t.CancelInvoke(&Ticker::Repeat);
    Advance(2);
    EXPECT_EQ(t.repeated, 3);
    EXPECT_TRUE(t.IsInvoking(&Ticker::Once));  // only the named one was cancelled
    // Without an argument every timer goes, here the one still waiting for 10 s; only 5.01 s have
    // passed.
    t.CancelInvoke();
    EXPECT_FALSE(t.IsInvoking());
}

TEST_F(TimersAndRoutines, timers_keep_running_while_disabled_and_stop_with_their_behaviour) {
    auto& obj = SceneObject::Create("t");
    auto& t = obj.AddComponent<Ticker>();
    t.InvokeRepeating(&Ticker::Repeat, 0.1f, 0.1f);
    t.setEnabled(false);
    // Calls are due at 0.1, 0.2 and 0.3 s; stopping at 0.35 s keeps clear of the fourth.
    Advance(0.35f);
    EXPECT_EQ(t.repeated, 3);
    Destroy(obj);
    // Deletion takes effect as the frame runs, so `t` and `obj` must not be read from here on.
    Step();
    Advance(1);  // nothing left to fire; ASan would catch a call into the deleted behaviour
}

class RoutineHost : public Behaviour {
public:
    std::vector<std::string> log;
    Routine WaitSeconds() {
        log.push_back("start");
        co_await Seconds(1.0f);
        log.push_back("after 1s");
        co_await NextFrame();
        log.push_back("next frame");
    }
    Routine Inner() {
        co_await Seconds(0.5f);
        log.push_back("inner");
    }
    Routine Outer() {
        co_await Inner();
        log.push_back("outer");
    }
    // Taken by value so that the coroutine frame owns a reference. The loop has no exit, which
    // leaves destruction of the frame as the only way for the count to fall back.
    Routine Forever(std::shared_ptr<int> guard) {
        auto keep = guard;  // released when the routine's frame is destroyed
        while (true) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // The shared pointer is copied into the coroutine frame and again into the lambda, so the load
    // outlives the wait even if the caller lets go of it.
    Routine WaitLoad(std::shared_ptr<AsyncLoad> load) {
        co_await Until([load] { return load->isDone(); });
        log.push_back("loaded");
    }
    int ticks = 0;
};

TEST_F(TimersAndRoutines, routine_waits_for_seconds_then_frames) {
    auto& h = SceneObject::Create("h").AddComponent<RoutineHost>();
    h.StartRoutine(h.WaitSeconds());
    EXPECT_EQ(h.log, std::vector<std::string>{"start"});  // runs at once up to its first wait
    Advance(0.9f);
    EXPECT_EQ(h.log.size(), 1u);
    // Stops on the very frame that logs the second entry. A fixed time span could overshoot it and
    // hide whether the frame wait ended too early.
    ASSERT_TRUE(StepUntil([&] { return h.log.size() >= 2; }, 20));
    EXPECT_EQ(h.log.size(), 2u);  // the frame wait does not resolve in the frame it began
    Step();
    EXPECT_EQ(h.log.back(), "next frame");
}

TEST_F(TimersAndRoutines, nested_routine_finishes_before_its_caller_goes_on) {
    auto& h = SceneObject::Create("h").AddComponent<RoutineHost>();
    h.StartRoutine(h.Outer());
    // 0.6 s covers the inner wait of 0.5 s; the outer routine has no wait of its own and continues
    // once the inner one is done.
    Advance(0.6f);
    EXPECT_EQ(h.log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(TimersAndRoutines, routines_stop_when_their_object_is_deactivated_and_release_their_locals) {
    auto& obj = SceneObject::Create("h");
    auto& h = obj.AddComponent<RoutineHost>();
    auto guard = std::make_shared<int>(0);
    h.StartRoutine(h.Forever(guard));
    Step(3);
    int ticks = h.ticks;
    EXPECT_GT(guard.use_count(), 1);
    obj.SetActive(false);
    Step(3);
    EXPECT_EQ(h.ticks, ticks);
    // Only the test's own pointer is left, which proves the frame was destroyed and not merely
    // paused. That is why a new routine is started after reactivation.
    EXPECT_EQ(guard.use_count(), 1);
    // Disabling only the behaviour does not stop a routine.
    obj.SetActive(true);
    h.StartRoutine(h.Forever(guard));
    h.setEnabled(false);
    Step(2);
    EXPECT_GT(h.ticks, ticks);
}

TEST_F(TimersAndRoutines, an_inactive_object_cannot_start_a_routine) {
    auto& obj = SceneObject::Create("h");
    auto& h = obj.AddComponent<RoutineHost>();
    obj.SetActive(false);
    EXPECT_FALSE(h.StartRoutine(h.WaitSeconds()));
    EXPECT_TRUE(LoggedContaining("inactive"));
}

TEST_F(TimersAndRoutines, async_load_reports_progress_holds_at_point_nine_and_activates_when_allowed) {
    // Holds the worker at half of its preparation until the test has seen the intermediate
    // progress.
    std::atomic<bool> release{false};
    Scenes::Register({"Heavy",
                      [](Scene& s) {
                          SceneObject::Create("built");
                          // The value returned by the preparation reaches the build step through
                          // the scene; `any_cast` throws if the stored type is not int.
                          EXPECT_EQ(std::any_cast<int>(s.prepared()), 42);
                      },
                      [&release](const PrepareProgress& progress) -> std::any {
                          progress(0.5f);
                          while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          progress(1.0f);
                          return 42;
                      }});
    auto load = Scenes::LoadAsync("Heavy");
    load->allowActivation = false;
    auto& h = SceneObject::Create("h").AddComponent<RoutineHost>();
    // The routine's host has to outlive the scene change, or nothing would be left to log
    // "loaded".
    KeepAcrossLoads(h.sceneObject());
    h.StartRoutine(h.WaitLoad(load));
    // The preparation runs on a worker thread: wait on the clock, not on a count of fast steps, so a
    // loaded machine that leaves the worker unscheduled for a while does not fail the test.
    const auto reaches = [&](float p) {
        return [&load, p] {
            if (load->progress() >= p) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        };
    };
    // Preparation fills the progress up to 0.9, so a reported 0.5 shows as about 0.45, just above
    // this threshold.
    EXPECT_TRUE(StepUntil(reaches(0.44f), 20000));
    EXPECT_LT(load->progress(), 0.9f);
    release = true;
    EXPECT_TRUE(StepUntil(reaches(0.9f), 20000));
    Step(5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(FindObject("built"), nullptr);
    load->allowActivation = true;
    Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_NE(FindObject("built"), nullptr);
    // Gives the waiting routine a frame in which its condition is tested after the load is done.
    Step();
    EXPECT_EQ(h.log, std::vector<std::string>{"loaded"});
}

// How far a worker got within the frame that started it is the machine's timing: that frame sees
// nothing of it (progress 0, no activation at its end) even when the worker is long done; the next
// frame sees it.
class LoadStarter : public Behaviour {
public:
    std::function<void()> onUpdate;
    void Update() override {
        // The member is emptied before the call, so the hook runs in one frame only and could
        // install a successor while running.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
};

TEST_F(TimersAndRoutines, a_preparation_shows_nothing_in_the_frame_that_started_it) {
    std::atomic<bool> finished{false};
    Scenes::Register({"Quick", [](Scene&) { SceneObject::Create("quick-built"); },
                      [&finished](const PrepareProgress& progress) -> std::any {
                          progress(1.0f);
                          finished = true;
                          return 1;
                      }});
    std::shared_ptr<AsyncLoad> load;
    // Differs from any real progress, so a hook that never ran cannot pass for a reading of 0.
    float seenInStartFrame = -1;
    auto& starter = SceneObject::Create("starter").AddComponent<LoadStarter>();
    starter.onUpdate = [&] {
        load = Scenes::LoadAsync("Quick");
        for (int i = 0; i < 5000 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // `finished` is set just before the preparation returns; the short sleep lets the worker
        // complete its return as well.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seenInStartFrame = load->progress();
    };
    Step();
    ASSERT_TRUE(finished.load());
    EXPECT_EQ(seenInStartFrame, 0.0f);
    EXPECT_EQ(FindObject("quick-built"), nullptr);
    EXPECT_FALSE(load->isDone());
    Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_NE(FindObject("quick-built"), nullptr);
}

TEST(EventTest, listeners_removing_themselves_during_invoke_are_safe) {
    Event<int> e;
    std::vector<int> seen;
    Event<int>::Token self = 0;
    // The token is known only after registration, so the lambda captures the variable by reference
    // and reads it when called.
    self = e.AddListener([&](int v) {
        seen.push_back(v);
        e.RemoveListener(self);
    });
    e.AddListener([&](int v) { seen.push_back(v * 10); });
    e.Invoke(1);
    e.Invoke(2);
    // The first invoke gives 1 and 10, so the second listener still runs although the first
    // removed itself; the second invoke gives only 20.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 20}));
    EXPECT_TRUE(e.HasListeners());
    e.RemoveAllListeners();
    EXPECT_FALSE(e.HasListeners());
}

TEST(EventTest, a_listener_removed_by_an_earlier_one_is_not_called) {
    Event<> e;
    int calls = 0;
    Event<>::Token second = 0;
    // Runs first because it was added first; by then `second` holds the token assigned below.
    e.AddListener([&] { e.RemoveListener(second); });
    second = e.AddListener([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 0);
}

TEST_F(TimersAndRoutines, owned_listener_is_dropped_when_its_owner_dies) {
    Event<> e;
    int calls = 0;
    auto& obj = SceneObject::Create("o");
    e.AddListener(Ref<SceneObject>(obj), [&] { ++calls; });
    e.Invoke();
    Destroy(obj);
    Step();
    // The owner is gone, so this invoke must not count and must leave the event without listeners.
    e.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(e.HasListeners());
}

}  // namespace
