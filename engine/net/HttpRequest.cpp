/*
 * Runs HTTP exchanges on a background thread and hands their results back on the main thread. A
 * request and the worker share a Job: Send freezes its limits and queues it, the worker drives it
 * through libcurl and fills the worker fields, and a hook in the Input phase copies those into the
 * fields the accessors read. The queues in both directions pass through one mutex, which also
 * makes the plain Job fields visible to the other thread. Abort settles the main-thread side at
 * once and leaves the worker to wind down its transfer later.
 */
#include "engine/net/HttpRequest.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/core/RuntimeInternal.h"
#include "engine/util/Log.h"

namespace engine {

class HttpWorker;

// Held by shared_ptr from the request, the wait and the worker, so an exchange can end in the
// worker after its request is destroyed. Once submitted, `cancelled` is the one field both threads
// touch without the mutex hand-over, hence the atomic.
struct HttpRequest::Job {
    // Set before Send; read-only for the worker afterwards.
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    Limits limits;
    std::atomic<bool> cancelled{false};
    // The limits as they were at Send: the worker reads only these, so a change after Send is no race.
    Limits sentLimits;

    // Written by the worker thread, handed over under the worker's mutex.
    Result workerResult = Result::InProgress;
    long workerCode = 0;
    std::string workerError;
    std::vector<std::uint8_t> workerData;
    bool overLimit = false;

    // Main thread only.
    bool sent = false;
    bool done = false;
    Result result = Result::InProgress;
    long code = 0;
    std::string error;
    std::vector<std::uint8_t> data;
    // Weak, so a finished or forgotten job does not keep the worker and its thread alive.
    std::weak_ptr<HttpWorker> worker;
};

namespace {
using Job = HttpRequest::Job;

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
bool IsHttpUrl(const std::string& url) { return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://"); }

// The scheme, host and port of an http(s) URL ("http://a.example:80"), lower-cased; empty when it
// does not parse.
std::string Origin(const char* url) {
    CURLU* u = curl_url();
    std::string origin;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK && curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
        origin = std::string(scheme) + "://" + host + ":" + port;
        for (char& c : origin) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Freed on success and failure alike: curl_free ignores the pointers that are still null.
    curl_free(scheme);
    curl_free(host);
    curl_free(port);
    curl_url_cleanup(u);
    return origin;
}

// libcurl's global set-up is not thread-safe; done once for the process before the first worker starts.
void GlobalInitOnce() {
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!ok) Log::Error("HTTP: libcurl could not be initialised");
}
}  // namespace

// The worker thread: one libcurl multi handle drives every running exchange side by side.
class HttpWorker {
public:
    HttpWorker() {
        GlobalInitOnce();
        // The handle must exist before the thread starts, as Run uses it from its first pass.
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { Run(); });
    }
    ~HttpWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        // Ends a poll in progress so that Run sees stop_ without waiting it out. The join has to
        // come before the cleanup: Run still uses multi_ while it winds down the running
        // transfers.
        curl_multi_wakeup(multi_);
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void Submit(std::shared_ptr<Job> job) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(job));
        }
        curl_multi_wakeup(multi_);
    }
    // Callable from another thread while the worker polls: curl_multi_wakeup is the multi function
    // libcurl allows for that.
    void Wake() { curl_multi_wakeup(multi_); }

    // Main thread: hands finished results to their requests.
    void Deliver() {
        std::vector<std::shared_ptr<Job>> finished;
        {
            std::lock_guard lock(mutex_);
            // Swapping keeps the lock short, so the worker can add results while these are copied.
            finished.swap(completed_);
        }
        for (auto& job : finished) {
            // Abort has already set the final result, and a late answer must not replace it.
            if (job->done) continue;  // aborted meanwhile
            job->result = job->workerResult;
            job->code = job->workerCode;
            job->error = std::move(job->workerError);
            job->data = std::move(job->workerData);
            job->done = true;
        }
    }

private:
    // The worker's state for one exchange. libcurl keeps raw pointers to this object and its
    // errorBuffer, so it must stay at one address: running_ holds it by unique_ptr, and growing
    // the vector moves only the pointers.
    struct Transfer {
        std::shared_ptr<Job> job;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        int redirects = 0;  // followed on the host so far
    };

    // Called once per received chunk. With a limit of 10 and 8 bytes held, a chunk of 2 is taken
    // and a chunk of 3 is refused whole. overLimit lets Finish tell this write error from others.
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        Job& job = *t->job;
        if (job.workerData.size() + n > job.sentLimits.maxBodyBytes) {
            job.overLimit = true;
            return 0;  // makes libcurl stop with a write error
        }
        job.workerData.insert(job.workerData.end(), data, data + n);
        return n;
    }
    // A non-zero return makes libcurl end the transfer with an error, which Finish reports as
    // Aborted because it tests `cancelled` before the code.
    static int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<Transfer*>(user)->job->cancelled.load() ? 1 : 0;
    }

    void Start(std::shared_ptr<Job> job) {
        auto t = std::make_unique<Transfer>();
        t->job = std::move(job);
        CURL* e = curl_easy_init();
        t->easy = e;
        Job& j = *t->job;
        // A timeout that is not a positive number takes the default; none is longer than a day.
        double seconds = j.sentLimits.timeoutSeconds;
        // Written as !(seconds > 0) so that NaN is caught as well as zero and negatives.
        if (!(seconds > 0) || !std::isfinite(seconds)) seconds = HttpRequest::Limits{}.timeoutSeconds;
        // libcurl reads 0 as no timeout, so at least 1 ms is kept: 0.0004 s becomes 0.4, truncates
        // to 0 and is raised to 1. The cap gives 86400000 ms, which fits a 32-bit long.
        const long timeoutMs = std::max(1L, static_cast<long>(std::min(seconds, 86400.0) * 1000));
        curl_easy_setopt(e, CURLOPT_URL, j.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // Redirects kept on the host are followed here, one transfer each (see Finish).
        const bool sameHost = j.sentLimits.redirects == HttpRequest::RedirectPolicy::SameHost;
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, sameHost ? 0L : 1L);
        // A negative value is raised to 0 because libcurl takes -1 as unlimited.
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, j.sentLimits.maxRedirects)));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
        // Without this, libcurl's own connect limit of 300 seconds would cut short a longer
        // timeout.
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // Keeps libcurl from using signals for timeouts, which does not work in a process with
        // several threads.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        // Stops early when the server announces too large a body; OnBody counts what really
        // arrives, for answers that announce no length.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(j.sentLimits.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpWorker::OnBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        // libcurl calls the progress function only with NOPROGRESS off; cancelling depends on it.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &HttpWorker::OnProgress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
        // Lets Run get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        if (j.method == "POST") {
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes; libcurl would otherwise measure
            // it as a C string.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(j.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, j.body.data());  // the job outlives the transfer
        }
        // libcurl adds "Expect: 100-continue" to larger POSTs, which costs a round trip; not wanted.
        t->headers = curl_slist_append(t->headers, "Expect:");
        for (const auto& [name, value] : j.headers)
            t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        curl_multi_add_handle(multi_, e);
        running_.push_back(std::move(t));
    }

    // A redirect under RedirectPolicy::SameHost: true when the transfer went on to its target (same
    // scheme, host and port as the request's URL, within maxRedirects); otherwise `refused` says why
    // when it was a redirect.
    bool FollowOnHost(Transfer& t, long status, std::string& refused) {
        Job& j = *t.job;
        char* location = nullptr;
        if (status < 300 || status > 399 || curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK ||
            !location)
            return false;
        // Copied because the text belongs to the easy handle, which is about to be reused.
        const std::string target(location);
        // An unparsable target gives an empty origin, tested separately so that two empty origins
        // never count as equal. A move from http to https on the same host is refused too, since
        // scheme and port differ.
        if (Origin(target.c_str()).empty() || Origin(target.c_str()) != Origin(j.url.c_str())) {
            refused = "Redirect to another host refused: " + target;
            return false;
        }
        // With maxRedirects 5 the count goes from 0 to 5 over five hops, and the sixth redirect is
        // refused.
        if (t.redirects >= std::max(0, j.sentLimits.maxRedirects)) {
            refused = "Maximum (" + std::to_string(j.sentLimits.maxRedirects) + ") redirects followed";
            return false;
        }
        ++t.redirects;
        // With libcurl's own following off, the redirect answer's body went through OnBody; it
        // must not precede the final one or count toward the limit.
        j.workerData.clear();
        // A finished handle has to leave the multi handle before it can be added again for another
        // run.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_setopt(t.easy, CURLOPT_URL, target.c_str());
        // A 303 asks for the target to be fetched with GET; other statuses repeat the method and
        // body already set on the handle.
        if (status == 303 && j.method == "POST") curl_easy_setopt(t.easy, CURLOPT_HTTPGET, 1L);
        t.errorBuffer[0] = 0;
        curl_multi_add_handle(multi_, t.easy);
        return true;
    }

    // Returns false when the transfer goes on (a redirect followed on the host).
    bool Finish(Transfer& t, CURLcode code) {
        Job& j = *t.job;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Stored before the redirect check, so a refused redirect reports its own 3xx status.
        j.workerCode = status;
        std::string refused;
        if (code == CURLE_OK && !j.cancelled.load() && j.sentLimits.redirects == HttpRequest::RedirectPolicy::SameHost &&
            FollowOnHost(t, status, refused))
            return false;
        // The order decides which cause is reported: cancelling and the size limit also surface as
        // libcurl errors, so they are tested before the general code check.
        if (!refused.empty()) {
            j.workerResult = HttpRequest::Result::ConnectionError;
            j.workerError = std::move(refused);
        } else if (j.cancelled.load()) {
            j.workerResult = HttpRequest::Result::Aborted;
            j.workerError = "Request aborted";
        } else if (j.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
            j.workerResult = HttpRequest::Result::DataProcessingError;
            j.workerError = "Response body exceeds the limit of " + std::to_string(j.sentLimits.maxBodyBytes) + " bytes";
        } else if (code != CURLE_OK) {
            j.workerResult = HttpRequest::Result::ConnectionError;
            j.workerError = curl_easy_strerror(code);
            if (t.errorBuffer[0]) j.workerError += std::string(": ") + t.errorBuffer;
        } else if (status < 200 || status > 299) {
            j.workerResult = HttpRequest::Result::ProtocolError;
            j.workerError = "HTTP error " + std::to_string(status);
        } else {
            j.workerResult = HttpRequest::Result::Success;
        }
        // An error page stays readable through data(); a body cut off by the other failures is
        // dropped.
        if (j.workerResult != HttpRequest::Result::Success && j.workerResult != HttpRequest::Result::ProtocolError)
            j.workerData.clear();
        // The handle leaves the multi handle before it is cleaned up, and the header list is freed
        // last because the easy handle refers to it.
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
        std::lock_guard lock(mutex_);
        completed_.push_back(std::move(t.job));
        return true;
    }

    void Run() {
        for (;;) {
            std::vector<std::shared_ptr<Job>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                fresh.swap(incoming_);
            }
            // Started outside the lock, so Submit on the main thread does not wait for libcurl's
            // set-up.
            for (auto& job : fresh) Start(std::move(job));
            int stillRunning = 0;
            curl_multi_perform(multi_, &stillRunning);
            while (CURLMsg* msg = curl_multi_info_read(multi_, &stillRunning)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                // Read before Finish, because msg is no longer valid once its handle is removed
                // from the multi handle.
                const CURLcode code = msg->data.result;
                if (Finish(*t, code))
                    std::erase_if(running_, [t](const std::unique_ptr<Transfer>& r) { return r.get() == t; });
            }
            // A cancelled transfer that is only waiting on its socket is noticed by the progress callback
            // within this poll's bound.
            curl_multi_poll(multi_, nullptr, 0, 50, nullptr);
        }
        for (auto& t : running_) {
            // Set first so that Finish reports Aborted. The error code also rules out following a
            // redirect, so each handle is released here.
            t->job->cancelled = true;
            Finish(*t, CURLE_ABORTED_BY_CALLBACK);
        }
        running_.clear();
    }

    CURLM* multi_ = nullptr;
    // Guards stop_, incoming_ and completed_.
    std::mutex mutex_;
    bool stop_ = false;
    std::vector<std::shared_ptr<Job>> incoming_;
    std::vector<std::shared_ptr<Job>> completed_;
    std::vector<std::unique_ptr<Transfer>> running_;  // worker thread only
    std::thread thread_;
};

namespace {
// The runtime's HTTP service: the worker, and the frame hook that delivers results on the main thread.
class HttpService {
public:
    HttpService() : runtime_(&Runtime::Current()), worker_(std::make_shared<HttpWorker>()) {
        hook_ = RuntimeInternal::AddPhaseHook(*runtime_, Phase::Input, [this](float) { worker_->Deliver(); });
    }
    // The hook captures `this`, so it is removed before the members go; worker_ is released
    // afterwards.
    ~HttpService() { RuntimeInternal::RemovePhaseHook(*runtime_, hook_); }
    const std::shared_ptr<HttpWorker>& worker() const { return worker_; }

private:
    Runtime* runtime_;
    std::shared_ptr<HttpWorker> worker_;
    int hook_ = 0;
};
}  // namespace

HttpRequest::HttpRequest(std::shared_ptr<Job> job) : job_(std::move(job)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
// A running exchange of the overwritten request is aborted first, as its destructor would do. The
// self check keeps `r = std::move(r)` from aborting its own exchange.
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        Abort();
        job_ = std::move(other.job_);
    }
    return *this;
}
HttpRequest::~HttpRequest() { Abort(); }

HttpRequest HttpRequest::Get(std::string url) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->method = "GET";
    return HttpRequest(std::move(job));
}

HttpRequest HttpRequest::Post(std::string url, std::string body) {
    auto job = std::make_shared<Job>();
    job->url = std::move(url);
    job->method = "POST";
    job->body = std::move(body);
    return HttpRequest(std::move(job));
}

void HttpRequest::SetRequestHeader(std::string name, std::string value) {
    // After Send the call has no effect, since the worker may be reading the list.
    if (job_ && !job_->sent) job_->headers.emplace_back(std::move(name), std::move(value));
}

HttpRequest::Limits& HttpRequest::limits() {
    // A moved-from request gets a fresh job, so the returned reference is valid.
    if (!job_) job_ = std::make_shared<Job>();
    return job_->limits;
}

WaitAwaiter HttpRequest::Send() {
    std::shared_ptr<Job> job = job_;
    if (job && !job->sent) {
        job->sent = true;
        // Must precede Submit, after which the worker may read sentLimits at any moment.
        job->sentLimits = job->limits;
        if (!IsHttpUrl(job->url)) {
            job->result = Result::ConnectionError;
            job->error = "Only http and https URLs are allowed: " + job->url;
            job->done = true;
        } else {
            auto worker = Runtime::Current().Service<HttpService>().worker();
            job->worker = worker;
            worker->Submit(job);
        }
    }
    // The wait holds the job itself, not the request, so it stays valid when the request is moved
    // or destroyed. Without a job it is over at once.
    return Until([job] { return !job || job->done; });
}

// Does nothing for a request that is unsent or already done, so a result that was delivered stays.
// Otherwise waits on the job see `done` without waiting for the worker, whose own result Deliver
// then skips.
void HttpRequest::Abort() {
    if (!job_ || !job_->sent || job_->done) return;
    job_->cancelled = true;
    job_->result = Result::Aborted;
    job_->error = "Request aborted";
    job_->done = true;
    if (auto worker = job_->worker.lock()) worker->Wake();
}

namespace {
// What a moved-from request reads as.
const Job& EmptyJob() {
    // Static, so the accessors can return references into it.
    static const Job empty;
    return empty;
}
}  // namespace

const std::string& HttpRequest::url() const { return (job_ ? *job_ : EmptyJob()).url; }
const std::string& HttpRequest::method() const { return (job_ ? *job_ : EmptyJob()).method; }
bool HttpRequest::isDone() const { return job_ && job_->done; }
// Without a job the result is Aborted, not the InProgress that EmptyJob holds.
HttpRequest::Result HttpRequest::result() const { return job_ ? job_->result : Result::Aborted; }
long HttpRequest::responseCode() const { return job_ ? job_->code : 0; }
const std::string& HttpRequest::error() const { return (job_ ? *job_ : EmptyJob()).error; }
const std::vector<std::uint8_t>& HttpRequest::data() const { return (job_ ? *job_ : EmptyJob()).data; }
std::string HttpRequest::text() const {
    const auto& bytes = data();
    return std::string(bytes.begin(), bytes.end());
}

const char* ToString(HttpRequest::Result result) {
    switch (result) {
        case HttpRequest::Result::InProgress: return "InProgress";
        case HttpRequest::Result::Success: return "Success";
        case HttpRequest::Result::ConnectionError: return "ConnectionError";
        case HttpRequest::Result::ProtocolError: return "ProtocolError";
        case HttpRequest::Result::DataProcessingError: return "DataProcessingError";
        case HttpRequest::Result::Aborted: return "Aborted";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "Unknown";
}

}  // namespace engine
