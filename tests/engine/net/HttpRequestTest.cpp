/*
 * Sends HTTP requests from coroutines to small servers on the loopback address and checks the
 * result, status, body and error each one ends with. A component owns the request and awaits it,
 * while the fixture keeps stepping frames in real time, because the routine can resume only while
 * frames run. Time limits are measured on the steady clock and not in game time. Faults,
 * redirects, aborts, destroyed owners and a runtime shutdown are all put through this same path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/net/HttpRequest.h"
#include "support/EngineFixture.h"
#include "support/FakeHttpServer.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

// Sends one request from a routine and keeps what the routine saw when it resumed.
class Fetcher : public Behaviour {
public:
    // Optional because the request arrives only with the fetch. As a member it stays in place
    // while the routine awaits it, and tests can inspect it afterwards.
    std::optional<HttpRequest> request;
    bool resumed = false;
    std::thread::id resumedOn;

    void Fetch(HttpRequest r) {
        // Stored before the routine starts, since a routine runs at once up to its first wait and
        // dereferences the request there.
        request.emplace(std::move(r));
        StartRoutine(run());
    }

private:
    Routine run() {
        co_await request->Send();
        resumed = true;
        resumedOn = std::this_thread::get_id();
    }
};

class HttpRequests : public testing_support::EngineFixture {
protected:
    // Runs frames (letting real time pass) until `done` or `seconds` of real time went by.
    bool StepUntilReal(const std::function<bool()>& done, double seconds = 10) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            Step();
            // Yields real time to the network threads; without it the frames would spin through
            // the wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more because the last step may have met the condition just as time ran out.
        return done();
    }
    Fetcher& fetch(HttpRequest r) {
        auto& f = SceneObject::Create("Fetcher").AddComponent<Fetcher>();
        f.Fetch(std::move(r));
        return f;
    }
    // The test framework builds a new fixture object for each test, so the list of received
    // requests starts empty.
    testing_support::FakeHttpServer server;
};

TEST_F(HttpRequests, a_get_resumes_its_routine_on_the_main_thread_with_the_body) {
    auto& f = fetch(HttpRequest::Get(server.url("/ok")));
    ASSERT_TRUE(StepUntilReal([&] { return f.resumed; }));
    // Frames are stepped from the test's own thread, so equal ids show that the routine did not
    // resume on a network worker.
    EXPECT_EQ(f.resumedOn, std::this_thread::get_id());
    EXPECT_EQ(f.request->result(), HttpRequest::Result::Success);
    EXPECT_EQ(f.request->responseCode(), 200);
    EXPECT_EQ(f.request->text(), "hello");
    EXPECT_TRUE(f.request->error().empty());
}

TEST_F(HttpRequests, a_post_carries_its_raw_body_and_headers_unchanged) {
    // Holds backslash escapes, quotes and multi-byte text, so any re-encoding on the way would
    // change the bytes.
    const std::string body = "{\"a\":\"line\\nbreak \\\"quoted\\\" \xE4\xBD\xA0\"}";
    auto post = HttpRequest::Post(server.url("/feedback"), body);
    post.SetRequestHeader("Content-Type", "application/json");
    post.SetRequestHeader("accept", "application/json");
    auto& f = fetch(std::move(post));
    ASSERT_TRUE(StepUntilReal([&] { return f.resumed; }));
    EXPECT_EQ(f.request->result(), HttpRequest::Result::Success);
    EXPECT_EQ(f.request->text(), "{\"ok\":true}");
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].body, body);
    EXPECT_EQ(got[0].headers.find("Content-Type")->second, "application/json");
    EXPECT_EQ(got[0].headers.find("accept")->second, "application/json");
    // With an Expect header the client could hold the body back until the server sends an interim
    // reply.
    EXPECT_EQ(got[0].headers.count("Expect"), 0u);
}

TEST_F(HttpRequests, a_redirect_within_the_limit_is_followed) {
    auto& f = fetch(HttpRequest::Get(server.url("/hop")));
    ASSERT_TRUE(StepUntilReal([&] { return f.resumed; }));
    EXPECT_EQ(f.request->result(), HttpRequest::Result::Success);
    EXPECT_EQ(f.request->text(), "hello");
}

// A request kept on its host follows redirects on the same server and refuses one to another
// server without contacting it; by default a redirect may lead anywhere.
TEST_F(HttpRequests, a_redirect_policy_keeps_a_request_on_its_host) {
    // Both servers sit on the loopback address and differ only in port, so the same-host policy
    // has to treat another port as another server.
    testing_support::FakeHttpServer other;
    using Policy = HttpRequest::RedirectPolicy;
    struct Case {
        const char* name;
        std::string url;
        Policy policy;
        HttpRequest::Result result;
        const char* textOrError;
        std::size_t otherSaw;
    };
    const std::string away = server.url("/redirect?to=" + other.url("/seen"));
    // Order matters: `other` counts requests over the whole loop, so the one case that reaches it
    // must stay last.
    const Case cases[] = {
        {"same host", server.url("/hop"), Policy::SameHost, HttpRequest::Result::Success, "hello", 0},
        {"another server refused", away, Policy::SameHost, HttpRequest::Result::ConnectionError,
         "Redirect to another host refused: http://127.0.0.1:", 0},
        {"loop on the host", server.url("/loop"), Policy::SameHost, HttpRequest::Result::ConnectionError,
         "Maximum (5) redirects followed", 0},
        {"another scheme", server.url("/to-ftp"), Policy::SameHost, HttpRequest::Result::ConnectionError,
         "Redirect to another host refused: ftp://", 0},
        {"any host", away, Policy::AnyHost, HttpRequest::Result::Success, "seen", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = HttpRequest::Get(c.url);
        request.limits().timeoutSeconds = 5;
        request.limits().redirects = c.policy;
        auto& f = fetch(std::move(request));
        ASSERT_TRUE(StepUntilReal([&] { return f.resumed; }));
        EXPECT_EQ(f.request->result(), c.result) << f.request->error();
        // The expected text is looked for in the body after a success and in the error otherwise,
        // which lets one column serve both outcomes.
        const std::string seen = c.result == HttpRequest::Result::Success ? f.request->text() : f.request->error();
        EXPECT_NE(seen.find(c.textOrError), std::string::npos) << seen;
        EXPECT_EQ(other.received().size(), c.otherSaw);
        if (c.result != HttpRequest::Result::Success) EXPECT_TRUE(f.request->data().empty());
    }
}

// Every way a server or the network can fail ends the request with a failure and its reason, within
// the request's own bounds, and the frames go on meanwhile.
TEST_F(HttpRequests, every_fault_ends_with_a_failure_and_its_reason_and_never_hangs) {
    testing_support::GarbageServer garbage;
    struct Case {
        const char* name;
        std::string url;
        HttpRequest::Limits limits;
        HttpRequest::Result result;
        const char* errorHas;
        long code;
    };
    const HttpRequest::Limits normal{.timeoutSeconds = 5};
    // The last column is the status known when the request ended: 0 if no response was read, 200
    // if the headers arrived before the body failed, 302 if a redirect was the last answer.
    const Case cases[] = {
        {"refused connection", "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/",
         normal, HttpRequest::Result::ConnectionError, "connect", 0},
        {"slow drip past the timeout", server.url("/drip"), {.timeoutSeconds = 0.5f},
         HttpRequest::Result::ConnectionError, "Timeout", 200},
        {"server error", server.url("/status/500"), normal, HttpRequest::Result::ProtocolError, "HTTP error 500", 500},
        {"garbage instead of HTTP", garbage.url("/"), normal, HttpRequest::Result::ConnectionError, "", 0},
        {"body over the limit (declared)", server.url("/big"), {.timeoutSeconds = 5, .maxBodyBytes = 1000},
         HttpRequest::Result::DataProcessingError, "exceeds the limit of 1000 bytes", 200},
        {"body over the limit (streamed)", server.url("/big-chunked"), {.timeoutSeconds = 5, .maxBodyBytes = 1000},
         HttpRequest::Result::DataProcessingError, "exceeds the limit of 1000 bytes", 200},
        {"redirect loop", server.url("/loop"), normal, HttpRequest::Result::ConnectionError, "redirect", 302},
        {"redirect to another scheme", server.url("/to-ftp"), normal, HttpRequest::Result::ConnectionError, "", 302},
        {"not an http URL", "file:///etc/passwd", normal, HttpRequest::Result::ConnectionError,
         "Only http and https URLs are allowed: file:///etc/passwd", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = HttpRequest::Get(c.url);
        request.limits() = c.limits;
        auto& f = fetch(std::move(request));
        const auto start = Clock::now();
        const int framesBefore = static_cast<int>(rt().time().frameCount);
        // The wait allows 3 s beyond the timeout, while the check below demands an end within 2 s
        // of it. The drip case with its 0.5 s timeout must therefore finish in under 2.5 s.
        ASSERT_TRUE(StepUntilReal([&] { return f.resumed; }, c.limits.timeoutSeconds + 3));
        EXPECT_GT(rt().time().frameCount, framesBefore) << "the frames went on";
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), c.limits.timeoutSeconds + 2);
        EXPECT_EQ(f.request->result(), c.result) << ToString(f.request->result()) << ": " << f.request->error();
        EXPECT_FALSE(f.request->error().empty());
        EXPECT_NE(f.request->error().find(c.errorHas), std::string::npos) << f.request->error();
        EXPECT_EQ(f.request->responseCode(), c.code);
        // An HTTP error may keep the body the server sent with it. The other failures must leave
        // none, so that a partial download is not mistaken for a complete one.
        if (c.result != HttpRequest::Result::ProtocolError) EXPECT_TRUE(f.request->data().empty());
    }
}

TEST_F(HttpRequests, two_requests_run_side_by_side) {
    auto slow = HttpRequest::Get(server.url("/drip"));
    // The slow request cannot time out before 2 s, and the quick one gets only 1.5 s, so a queue
    // that served them one after the other would fail here.
    slow.limits().timeoutSeconds = 2;
    auto& dripping = fetch(std::move(slow));
    auto& quick = fetch(HttpRequest::Get(server.url("/ok")));
    ASSERT_TRUE(StepUntilReal([&] { return quick.resumed; }, 1.5));
    EXPECT_FALSE(dripping.resumed) << "the quick one did not wait for the slow one";
}

TEST_F(HttpRequests, a_stopped_routine_releases_its_request_and_the_game_goes_on) {
    auto slow = HttpRequest::Get(server.url("/drip"));
    auto& f = fetch(std::move(slow));
    // The condition is never true, so this simply runs frames for 0.3 s and lets the exchange get
    // under way.
    StepUntilReal([] { return false; }, 0.3);
    // Deletes the component together with the request it owns; `f` must not be used after the
    // steps below.
    Destroy(f.sceneObject());
    Step(3);
    // A request destroyed mid-exchange is aborted on the worker; a later one is served as usual.
    auto& g = fetch(HttpRequest::Get(server.url("/ok")));
    ASSERT_TRUE(StepUntilReal([&] { return g.resumed; }));
    EXPECT_EQ(g.request->result(), HttpRequest::Result::Success);
}

TEST_F(HttpRequests, abort_ends_a_running_request_at_once) {
    auto& f = fetch(HttpRequest::Get(server.url("/drip")));
    Step();
    f.request->Abort();
    // Checked before another frame runs: the abort settles the request inside the call.
    EXPECT_TRUE(f.request->isDone());
    EXPECT_EQ(f.request->result(), HttpRequest::Result::Aborted);
    // The awaiting routine still needs frames to resume; an abort wakes it instead of leaving it
    // suspended.
    Step(2);
    EXPECT_TRUE(f.resumed);
    // A result arriving for it later changes nothing.
    StepUntilReal([] { return false; }, 0.2);
    EXPECT_EQ(f.request->result(), HttpRequest::Result::Aborted);
}

TEST_F(HttpRequests, a_runtime_ending_with_a_request_in_flight_stops_its_worker) {
    auto& f = fetch(HttpRequest::Get(server.url("/drip")));
    StepUntilReal([] { return false; }, 0.2);
    (void)f;
    const auto start = Clock::now();
    // Ends the old runtime and everything in it, so `f` is gone afterwards. The time limit shows
    // that shutdown interrupts the worker and does not wait for the slow exchange to finish.
    Restart();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 2.0);
}

}  // namespace
