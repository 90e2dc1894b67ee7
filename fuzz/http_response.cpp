// The HTTP client and the ad client's handling of what a server answers: a loopback server answers each
// request with the input's bytes, raw (status line, headers, body, or anything else), then closes.
// Every exchange ends within its timeout with one result; a success is a 2xx answer whose body keeps to
// the size limit, and the ad client's record parser takes or refuses its body without a crash.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "Script/Ads/AdData.h"
#include "engine/net/HttpRequest.h"

namespace {
// One background thread serves connections one at a time, while the fuzzing thread only swaps the
// bytes to send through Answer. Each connection gets the current bytes whatever it asked for, so a
// redirect back to this server is met with the same answer again.
class RawServer {
public:
    RawServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays 0, so the system picks a free one at bind; getsockname then reads back
        // which, in network byte order.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(listener_, 16);
        // Started last, because Serve uses the listening socket at once.
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        // Serve looks at the flag only between connections, so the join waits for an exchange in
        // progress to end. The socket is closed after that, when nothing polls it any more.
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    void Answer(std::string bytes) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(bytes);
    }
    int port() const { return port_; }

private:
    void Serve() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            // The 20 ms limit lets the loop see stop_ even when no client connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int c = ::accept(listener_, nullptr, nullptr);
            if (c < 0) continue;
            // The request up to its blank line (or whatever came within a moment).
            std::string request;
            char buf[2048];
            // The blank line may arrive split over two reads, so the whole text so far is
            // searched. The size is checked before a read, so the request can reach 65535 + 2048 =
            // 67583 bytes.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 200) <= 0) break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            std::string answer;
            {
                // Copied so that the lock is not held while sending, which can block on a slow
                // reader and would stall Answer.
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            // A send may take only part of the bytes, so the rest goes from `at` on. An empty
            // answer skips the loop and the client sees a close without a byte.
            for (std::size_t at = 0; at < answer.size();) {
                // The client may hang up early; without MSG_NOSIGNAL that would raise SIGPIPE and
                // end the process.
                const ssize_t n = ::send(c, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::shutdown(c, SHUT_RDWR);
            ::close(c);
        }
    }
    int listener_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string answer_;
    std::thread thread_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    static fuzz::GameRuntime game;
    static RawServer server;
    engine::Runtime& rt = game.Next();
    // Set before the request goes out, so that its connection is answered with this input.
    server.Answer(std::string(reinterpret_cast<const char*>(data), size));
    constexpr std::size_t kMaxBody = 16 * 1024;
    auto request = engine::HttpRequest::Get("http://127.0.0.1:" + std::to_string(server.port()) + "/api/ad/fullscreen");
    request.limits().timeoutSeconds = 2;
    request.limits().maxBodyBytes = kMaxBody;
    request.limits().maxRedirects = 2;
    (void)request.Send();
    // Three seconds beyond the request's own 2 second timeout, so a slow machine is not taken for
    // a hang.
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!request.isDone() && std::chrono::steady_clock::now() < due) {
        rt.Step(0);
        if (!request.isDone()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (!request.isDone()) fuzz::Fail("an exchange outlived its timeout");
    using R = engine::HttpRequest::Result;
    switch (request.result()) {
        case R::Success: {
            if (request.responseCode() < 200 || request.responseCode() > 299) fuzz::Fail("a success without a 2xx status");
            if (request.data().size() > kMaxBody) fuzz::Fail("a success over the body limit");
            game::AdData ad;
            std::string error;
            // Refusing the body is a fine outcome, but only with an error text.
            if (!game::ParseAdRecord(request.text(), ad, error) && error.empty()) fuzz::Fail("a refused body has no error");
            break;
        }
        case R::ProtocolError:
            // A 404 passes here, a 204 does not.
            if (request.responseCode() >= 200 && request.responseCode() <= 299) fuzz::Fail("a 2xx answer taken for an error");
            if (request.data().size() > kMaxBody) fuzz::Fail("an error body over the limit");
            break;
        case R::ConnectionError:
        case R::DataProcessingError:
            if (request.error().empty()) fuzz::Fail("a failure without a reason");
            break;
        default: fuzz::Fail("an exchange ended without a result");
    }
    return 0;
}
