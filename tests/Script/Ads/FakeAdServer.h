/*
 * Runs an HTTP server on a free local port and answers from data the test sets. A request is
 * recorded first, then its answer is copied out under mutex_, and serve plays it with the lock
 * released, so a slow answer does not block other requests. The test's thread and the server's
 * handlers share the answers, files and request log, hence the one mutex.
 */
#pragma once
// A loopback fake of the in-house ad server: "/api/ad/fullscreen" and "/api/ad/banner" answer from a
// queue of answers per route (the last one repeats), pictures are served from a table, and every
// request is recorded with its query.
#include <httplib.h>

#include "support/ServerThread.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace game_test {

class FakeAdServer {
public:
    struct Answer {
        Answer(int status_ = 200, std::string body_ = {}, std::string contentType_ = "application/json")
            : status(status_), body(std::move(body_)), contentType(std::move(contentType_)) {}
        int status;
        std::string body;
        std::string contentType;
        int delayMs = 0;          // before answering
        bool drip = false;        // the body one byte every 100 ms
        std::string redirect;     // a 302 to this location
    };

    FakeAdServer() {
        // Registered before the catch-all below, since httplib takes the first pattern that
        // matches.
        server_.Get(R"(/api/ad/(fullscreen|banner))", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            serve(next(req.path), res);
        });
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::unique_lock lock(mutex_);
            auto it = files_.find(req.path);
            if (it == files_.end()) {
                res.status = 404;
                return;
            }
            Answer a = it->second;
            lock.unlock();
            serve(a, res);
        });
        // Binding comes before the server thread starts, so base() has its port once the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        listening_.emplace(server_);
    }
    ~FakeAdServer() {
        // Raised before the server thread is let go, so a delayed or dripping answer ends early.
        stopping_ = true;
        listening_.reset();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Answers for a route ("/api/ad/fullscreen"), first to last; the last one repeats.
    void Answers(const std::string& route, std::deque<Answer> answers) {
        std::lock_guard lock(mutex_);
        answers_[route] = std::move(answers);
    }
    void File(const std::string& path, std::string bytes, std::string type = "image/png") {
        Answer a;
        a.body = std::move(bytes);
        a.contentType = std::move(type);
        File(path, a);
    }
    void File(const std::string& path, Answer a) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(a);
    }
    // Every request as path plus "?" and its query when it had one.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int count(const std::string& request) {
        int n = 0;
        // requests() returns a copy, so the loop runs without the mutex; the match is exact, query
        // included.
        for (auto& r : requests()) n += r == request;
        return n;
    }

private:
    Answer next(const std::string& route) {
        std::lock_guard lock(mutex_);
        auto& q = answers_[route];
        // A route with no answers set gives 404. With A and B queued, three requests get A, B, B.
        if (q.empty()) return Answer{404, "", "text/plain"};
        Answer a = q.front();
        if (q.size() > 1) q.pop_front();
        return a;
    }
    void serve(const Answer& a, httplib::Response& res) {
        // Sleeps in 20 ms steps to notice stopping_; the wait rounds up, so a delayMs of 50 sleeps
        // three times, about 60 ms.
        for (int waited = 0; waited < a.delayMs && !stopping_; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!a.redirect.empty()) {
            res.set_redirect(a.redirect);
            return;
        }
        res.status = a.status;
        if (a.drip) {
            // The provider runs after serve has returned, when `a` is gone, so it keeps its own
            // copy of the body.
            const std::string body = a.body;
            res.set_chunked_content_provider(a.contentType, [this, body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body.size() || stopping_) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                // The next call comes with the offset one further, so a 10-byte body takes about a
                // second.
                return sink.write(body.data() + offset, 1);
            });
            return;
        }
        res.set_content(a.body, a.contentType);
    }
    void record(const httplib::Request& req) {
        std::string r = req.path;
        if (!req.params.empty()) {
            r += "?";
            bool first = true;
            // The parameters come sorted by key and decoded, so "?b=2&a=1" is recorded as
            // "?a=1&b=2".
            for (auto& [k, v] : req.params) {
                r += (first ? "" : "&") + k + "=" + v;
                first = false;
            }
        }
        std::lock_guard lock(mutex_);
        requests_.push_back(r);
    }

    httplib::Server server_;
    std::optional<testing_support::ServerThread> listening_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::map<std::string, std::deque<Answer>> answers_;
    std::map<std::string, Answer> files_;
    std::vector<std::string> requests_;
};

}  // namespace game_test
