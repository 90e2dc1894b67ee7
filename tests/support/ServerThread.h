#pragma once
// The accept loop of a bound cpp-httplib server on a thread of its own, stopped safely.
//
// httplib::Server::stop() does nothing until the loop has started (it only stops a running server), so
// a fake that is destroyed before its thread got to listen_after_bind() - a test that never talks to
// it, on a loaded machine - would lose the stop and wait in join() forever. Stop() waits for the loop
// to run (or to have ended on its own) before it stops it, so no stop is lost.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace testing_support {

class ServerThread {
public:
    // `beforeListen` runs on the new thread first (tests use it to hold the loop back).
    explicit ServerThread(httplib::Server& server, std::function<void()> beforeListen = {}) : server_(server) {
        thread_ = std::thread([this, hold = std::move(beforeListen)] {
            if (hold) hold();
            server_.listen_after_bind();
            ended_ = true;
        });
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;
    ~ServerThread() { Stop(); }

    void Stop() {
        if (!thread_.joinable()) return;
        // One stop() once the loop runs; a loop that ended by itself (its socket failed) needs none.
        while (!ended_ && !server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!ended_) server_.stop();
        thread_.join();
    }

private:
    httplib::Server& server_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace testing_support
