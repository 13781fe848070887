// The HTTP client's transport everywhere but the web: libcurl, one worker thread a lane.
#include "engine/http/certificate_store.h"
#include "engine/http/http_lane.h"

#include "engine/log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <curl/curl.h>

namespace engine {

namespace {

constexpr const char* kModule = "http";
constexpr long kMaxRedirects = 5;
// How long a lane sleeps in curl between checks of the cancel flag when nothing wakes it earlier;
// cancelAll() wakes it at once, so this only bounds the cost of a missed wake-up.
constexpr int kPollMilliseconds = 1000;

void initCurlOnce() {
    // curl_global_init is not safe to race with itself or with handle creation; the matching cleanup is
    // left to process exit because other threads may still hold handles until then.
    static std::once_flag once;
    std::call_once(once, [] {
        CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (code != CURLE_OK)
            logWarning(kModule, std::string("curl_global_init failed: ") + curl_easy_strerror(code));
    });
}

// What calls a transfer off: the client's cancelAll() or the request's own token.
struct CancelFlags {
    const std::atomic<bool>* all = nullptr;
    const std::atomic<bool>* request = nullptr;
    bool raised() const { return all->load() || request->load(); }
};

struct Transfer {
    std::string* body = nullptr;
    size_t maxBodyBytes = 0;
    bool overflow = false;
    CancelFlags cancel;
};

size_t onWrite(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (bytes == 0) return 0;
    if (transfer->cancel.raised()) return 0; // any short count makes curl fail the transfer
    if (bytes > transfer->maxBodyBytes - transfer->body->size()) {
        transfer->overflow = true;
        return 0;
    }
    transfer->body->append(data, bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel.raised() ? 1 : 0;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Runs one request to its end on `multi` (so that another thread can wake the wait), or until
// `cancel` is raised. Never throws.
HttpResponse perform(CURLM* multi, const HttpRequest& request, const HttpTimeouts& timeouts,
                     CancelFlags cancel) {
    HttpResponse response;
    response.tag = request.tag;
    response.url = request.url;

    auto fail = [&](std::string why) {
        response.succeeded = false;
        response.error = std::move(why);
        response.body.clear();
        return response;
    };

    if (!multi) return fail("curl_multi_init failed");
    if (std::string problem = httpRequestProblem(request); !problem.empty()) return fail(problem);

    CURL* easy = curl_easy_init();
    if (!easy) return fail("curl_easy_init failed");

    std::string setupError;
    auto require = [&](CURLcode code, const char* what) {
        if (code != CURLE_OK && setupError.empty())
            setupError = std::string("cannot set ") + what + ": " + curl_easy_strerror(code);
    };

    Transfer transfer;
    transfer.body = &response.body;
    transfer.maxBodyBytes = request.maxBodyBytes;
    transfer.cancel = cancel;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    curl_slist* headers = nullptr;
    bool hasExpect = false;
    for (const std::string& header : request.headers) {
        if (startsWithNoCase(header, "expect:")) hasExpect = true;
        curl_slist* grown = curl_slist_append(headers, header.c_str());
        if (!grown) {
            setupError = "out of memory for headers";
            break;
        }
        headers = grown;
    }
    // curl would otherwise hold a larger POST body back for a "100 Continue" round trip.
    if (!hasExpect && setupError.empty()) {
        if (curl_slist* grown = curl_slist_append(headers, "Expect:")) headers = grown;
    }

    // Security-relevant options must take; a libcurl that refuses one does not get to run the request.
    require(curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()), "url");
    require(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"), "protocols");
    require(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"), "redirect protocols");
    require(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L), "follow redirects");
    require(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects), "redirect limit");
    require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L), "TLS peer verification");
    require(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L), "TLS host verification");
    if (const std::string certificates = trustedCertificateDirectory(); !certificates.empty())
        require(curl_easy_setopt(easy, CURLOPT_CAPATH, certificates.c_str()), "trusted certificates");
    require(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L), "no signals");
    require(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts.connect.count())),
            "connect timeout");
    require(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeouts.total.count())), "timeout");
    require(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer), "error buffer");
    require(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onWrite), "write callback");
    require(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer), "write data");
    require(curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress), "progress callback");
    require(curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer), "progress data");
    require(curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L), "progress");
    require(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers), "headers");
    // A declared length over the cap fails before any of the body is read; the write callback catches
    // the rest (chunked answers, lengths that lie). MAXFILESIZE 0 would mean "no limit", so skip it then.
    if (request.maxBodyBytes > 0)
        require(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBodyBytes)),
                "size cap");
    if (request.method == HttpMethod::Post) {
        require(curl_easy_setopt(easy, CURLOPT_POST, 1L), "POST");
        require(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size())),
                "body size");
        require(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data()), "body");
    } else {
        require(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L), "GET");
    }

    CURLcode result = CURLE_OK;
    bool finished = false;
    std::string multiError;
    if (setupError.empty()) {
        CURLMcode code = curl_multi_add_handle(multi, easy);
        int running = 1;
        while (code == CURLM_OK && running > 0 && !cancel.raised()) {
            code = curl_multi_perform(multi, &running);
            if (code != CURLM_OK || running == 0 || cancel.raised()) break;
            code = curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
        }
        if (code != CURLM_OK) multiError = curl_multi_strerror(code);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                finished = true;
            }
        }
        curl_multi_remove_handle(multi, easy);
    }
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (!setupError.empty()) return fail(setupError);
    if (cancel.raised()) return fail("cancelled");
    if (!finished) return fail(multiError.empty() ? "transfer interrupted" : multiError);
    if (transfer.overflow || result == CURLE_FILESIZE_EXCEEDED)
        return fail("body larger than " + std::to_string(request.maxBodyBytes) + " bytes");
    if (result != CURLE_OK) return fail(errorBuffer[0] ? errorBuffer : curl_easy_strerror(result));
    response.succeeded = true;
    return response;
}

// One worker thread with its own curl multi handle, running its jobs one after another. The queue lane
// waits for more work until cancelled; a closed lane (sendImmediate) ends once its job is done.
class CurlLane final : public HttpLane {
  public:
    CurlLane(std::shared_ptr<HttpGeneration> generation, HttpClient::MainThreadPoster post)
        : generation_(std::move(generation)), post_(std::move(post)) {
        multi_ = curl_multi_init();
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            if (multi_) curl_multi_cleanup(multi_);
            throw;
        }
    }

    ~CurlLane() override {
        abort();
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void push(HttpJob job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // No more jobs: the thread ends once it has run what it holds (a one-shot lane).
    void close() override {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_one();
    }

    // The generation's cancel flag is already set; get the thread out of its wait, wherever it is.
    void abort() override {
        { std::lock_guard lock(mutex_); } // a waiter either sees the flag or gets the notify
        wake_.notify_all();
        if (multi_) curl_multi_wakeup(multi_);
    }

    void wakeup() override {
        if (multi_) curl_multi_wakeup(multi_);
    }

    bool finished() const override { return finished_.load(); }

  private:
    void run() {
        for (;;) {
            HttpJob job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock,
                           [this] { return !jobs_.empty() || closed_ || generation_->cancelled.load(); });
                if (generation_->cancelled.load() || jobs_.empty()) break;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            HttpCancelState& token = tokenState(job.request.cancelToken);
            if (token.cancelled.load()) continue; // called off while queued: never sent
            token.watch(this);
            HttpResponse response = perform(multi_, job.request, job.timeouts,
                                            CancelFlags{&generation_->cancelled, &token.cancelled});
            token.unwatch(this);
            if (generation_->cancelled.load()) break;
            if (token.cancelled.load()) continue;
            postResponse(post_, generation_, job.request, std::move(response));
        }
        finished_.store(true);
    }

    std::shared_ptr<HttpGeneration> generation_;
    HttpClient::MainThreadPoster post_;
    bool closed_ = false;
    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<HttpJob> jobs_;
    std::atomic<bool> finished_{false};
    std::thread thread_; // last: starts after every other member exists
};

} // namespace

std::unique_ptr<HttpLane> HttpLane::start(std::shared_ptr<HttpGeneration> generation, MainThreadPoster post) {
    initCurlOnce();
    return std::make_unique<CurlLane>(std::move(generation), std::move(post));
}

} // namespace engine
