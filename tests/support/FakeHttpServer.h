#pragma once
// Loopback fakes of the servers the game talks to: a cpp-httplib server on 127.0.0.1 with a few
// misbehaving routes, a raw socket that answers garbage, and a port nobody listens on.
#include <httplib.h>

#include "support/ServerThread.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FakeHttpServer {
public:
    struct Received {
        std::string method;
        std::string path;
        std::string body;
        httplib::Headers headers;
    };

    // Routes: /ok ("hello"), /feedback (POST, recorded, answers {"ok":true}), /status/500, /big (a body of
    // bigBytes), /drip (one byte every 100 ms for a minute), /loop (redirects to itself), /hop (redirects
    // to /ok), /redirect?to=URL (redirects there), /seen (GET, recorded, "seen"), /to-ftp (redirects
    // to an ftp URL).
    FakeHttpServer() {
        server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server_.Post("/feedback", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"ok\":true}", "application/json");
        });
        server_.Get("/status/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Post("/status/500", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 500;
            res.set_content("boom", "text/plain");
        });
        server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(bigBytes, 'x'), "text/plain");
        });
        // Unknown length: the limit has to hold while the body streams in, not only from the header.
        server_.Get("/big-chunked", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= bigBytes || stopping_) {
                    sink.done();
                    return true;
                }
                std::string chunk(std::min<std::size_t>(64 * 1024, bigBytes - offset), 'y');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= 600 || stopping_) {
                    sink.done();
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return sink.write(".", 1);
            });
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server_.Get("/hop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server_.Get("/redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"));
        });
        server_.Get("/seen", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("seen", "text/plain");
        });
        server_.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/file");
        });
        // One exchange per connection: a client's kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        listening_.emplace(server_);
        // bind_to_any_port already listens: a connection made now waits in the backlog.
    }
    ~FakeHttpServer() {
        stopping_ = true;
        listening_.reset();
    }

    int port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<Received> received() {
        std::lock_guard lock(mutex_);
        return received_;
    }

    std::size_t bigBytes = 64 * 1024;

private:
    void record(const httplib::Request& req) {
        std::lock_guard lock(mutex_);
        received_.push_back({req.method, req.path, req.body, req.headers});
    }
    httplib::Server server_;
    std::optional<testing_support::ServerThread> listening_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Received> received_;
};

// A TCP listener on 127.0.0.1 that answers every connection with bytes that are not HTTP and closes.
class GarbageServer {
public:
    GarbageServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            for (;;) {
                const int client = ::accept(fd_, nullptr, nullptr);
                if (client < 0) return;
                const char garbage[] = "\x01\x02 not http at all \xff\xfe\r\n\r\n";
                (void)!::write(client, garbage, sizeof garbage - 1);
                ::close(client);
            }
        });
    }
    ~GarbageServer() {
        // shutdown() fails the accept() that waits and every later one; the number is closed only after
        // the join, so a thread that reaches accept() late can never meet another socket under it.
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A loopback port that was free a moment ago and has no listener: connecting to it is refused.
inline int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace testing_support
