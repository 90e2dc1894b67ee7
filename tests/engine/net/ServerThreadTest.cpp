#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "support/ServerThread.h"

namespace {

using namespace std::chrono_literals;

// The loopback fakes are stopped from the test's thread while their accept loop starts on another. A
// fake that no test talks to is destroyed within a millisecond, and on a loaded machine that can be
// before its loop has started: the stop must not be lost (a lost one hung the test in join() forever).
TEST(LoopbackServer, a_server_stopped_before_its_loop_started_still_stops) {
    struct Held {
        httplib::Server server;
        std::atomic<bool> stopAsked{false};
        std::unique_ptr<testing_support::ServerThread> listening;
    };
    // Kept on the heap and given up on failure: a hung stop must not take the test program with it.
    auto* held = new Held;
    ASSERT_GT(held->server.bind_to_any_port("127.0.0.1"), 0);
    // The loop starts only well after the stop was asked for.
    held->listening = std::make_unique<testing_support::ServerThread>(held->server, [held] {
        while (!held->stopAsked) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(50ms);
    });
    auto stopped = std::make_shared<std::promise<void>>();
    auto done = stopped->get_future();
    std::thread stopper([held, stopped] {
        held->stopAsked = true;
        held->listening.reset();
        stopped->set_value();
    });
    if (done.wait_for(10s) != std::future_status::ready) {
        stopper.detach();
        FAIL() << "the server's thread was never stopped";
    }
    stopper.join();
    delete held;
}

}  // namespace
