#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

// One HTTP exchange: GET or POST with a raw body and headers. `Send()` hands it to the runtime's HTTP
// worker thread (libcurl) and returns a wait for routines (`co_await request.Send()`); the result is
// delivered on the main thread at the start of a frame, so everything read here is main-thread state.
// Every request has a timeout and a body-size limit, follows a bounded number of redirects and speaks
// http and https only (a redirect to another scheme is refused too; Limits::redirects can keep them
// on the request's host). Destroying a request that is still
// running aborts it: a routine that is stopped releases its request with its locals.
class HttpRequest {
public:
    enum class Result {
        InProgress,           // not sent yet, or still running
        Success,              // a 2xx answer (after redirects)
        ConnectionError,      // refused, unreachable, timed out, too many redirects, not HTTP, refused URL
        ProtocolError,        // the server answered with a status outside 2xx
        DataProcessingError,  // the body broke the size limit
        Aborted,              // abandoned before it finished
    };
    // Where a redirect may lead: anywhere (http or https), or only to the scheme, host and port of the
    // request's own URL (a redirect elsewhere fails the request with ConnectionError, naming it).
    enum class RedirectPolicy { AnyHost, SameHost };
    struct Limits {
        float timeoutSeconds = 15;                         // the whole exchange, connect included
        std::size_t maxBodyBytes = 8u * 1024 * 1024;       // the answer's body
        int maxRedirects = 5;
        RedirectPolicy redirects = RedirectPolicy::AnyHost;
    };

    // Starts nothing: call Send().
    static HttpRequest Get(std::string url);
    // A POST of `body` as is; set its Content-Type with SetRequestHeader.
    static HttpRequest Post(std::string url, std::string body);

    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    // Aborts the exchange when it is still running.
    ~HttpRequest();

    void SetRequestHeader(std::string name, std::string value);
    Limits& limits();

    // Starts the exchange (once; later calls only wait) and returns a wait that resumes the routine on
    // the first frame after the result arrived. A URL that is not http or https fails at once with
    // ConnectionError.
    WaitAwaiter Send();
    // Abandons a running exchange: the result becomes Aborted at once.
    void Abort();

    const std::string& url() const;
    const std::string& method() const;
    bool isDone() const;
    Result result() const;
    // The last HTTP status seen (0 when no answer came).
    long responseCode() const;
    // Why it failed ("Couldn't connect to server: ...", "HTTP error 500" ...); empty on success.
    const std::string& error() const;
    // The body as received (also for a ProtocolError); empty for the other failures.
    const std::vector<std::uint8_t>& data() const;
    std::string text() const;

    struct Job;

private:
    explicit HttpRequest(std::shared_ptr<Job> job);
    std::shared_ptr<Job> job_;
};

// The text of a result kind ("Success", "ConnectionError" ...).
const char* ToString(HttpRequest::Result result);

}  // namespace engine
