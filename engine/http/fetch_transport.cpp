// The HTTP client's transport on the web: the browser's own HTTP stack through emscripten_fetch, on the
// main thread. A lane starts its next request when the one before has ended, as the threaded lanes do.
//
// What the browser decides and the client cannot: redirects are followed by the browser (to http and
// https only, up to its own limit), TLS is the browser's, and there is no separate connect timeout:
// the total timeout covers the whole transfer. Request headers the browser keeps for itself (Host,
// Content-Length, ...) are dropped by it.
#include "engine/http/http_lane.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

bool schemeIsWeb(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Ends the browser's request under a fetch that is still running: emscripten_fetch_close alone would
// free the fetch while the browser still writes into it when the answer comes.
void abortInBrowser(emscripten_fetch_t* fetch) {
    EM_ASM(
        {
            var xhr = Fetch.xhrs[$0 - 1];
            if (xhr) xhr.abort();
        },
        fetch->id);
}

class FetchLane final : public HttpLane {
  public:
    FetchLane(std::shared_ptr<HttpGeneration> generation, MainThreadPoster post)
        : generation_(std::move(generation)), post_(std::move(post)) {}

    ~FetchLane() override {
        jobs_.clear();
        stopCurrent();
    }

    void push(HttpJob job) override {
        jobs_.push_back(std::move(job));
        if (!fetch_) startNext();
    }

    void close() override { closed_ = true; }

    void abort() override {
        jobs_.clear();
        stopCurrent();
    }

    // A token was cancelled: the request in flight stops at once if it is one of that token's.
    void wakeup() override {
        if (fetch_ && current_.request.cancelToken.cancelled()) {
            stopCurrent();
            startNext();
        }
    }

    bool finished() const override { return closed_ && !fetch_ && jobs_.empty(); }

  private:
    void startNext() {
        while (!fetch_ && !jobs_.empty() && !generation_->cancelled.load()) {
            current_ = std::move(jobs_.front());
            jobs_.pop_front();
            if (tokenState(current_.request.cancelToken).cancelled.load()) continue; // never sent
            if (std::string problem = requestProblem(current_.request); !problem.empty()) {
                answer(failure(problem));
                continue;
            }
            begin();
        }
    }

    static std::string requestProblem(const HttpRequest& request) {
        if (std::string problem = httpRequestProblem(request); !problem.empty()) return problem;
        if (!schemeIsWeb(request.url)) return "only http and https are allowed: refused";
        return "";
    }

    void begin() {
        const HttpRequest& request = current_.request;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, request.method == HttpMethod::Post ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.userData = this;
        attr.onsuccess = onDone;
        attr.onerror = onDone;
        attr.onprogress = onProgress;
        attr.onreadystatechange = onProgress;
        attr.timeoutMSecs = static_cast<unsigned>(current_.timeouts.total.count());
        // "Name: value" lines become the name, value pairs the browser takes.
        headerText_.clear();
        headerPointers_.clear();
        for (const std::string& header : request.headers) {
            const size_t colon = header.find(':');
            if (colon == std::string::npos) continue;
            size_t value = colon + 1;
            while (value < header.size() && header[value] == ' ') ++value;
            headerText_.push_back(header.substr(0, colon));
            headerText_.push_back(header.substr(value));
        }
        for (const std::string& text : headerText_) headerPointers_.push_back(text.c_str());
        headerPointers_.push_back(nullptr);
        attr.requestHeaders = headerPointers_.data();
        if (request.method == HttpMethod::Post) {
            attr.requestData = request.body.data();
            attr.requestDataSize = request.body.size();
        }
        tokenState(request.cancelToken).watch(this);
        watching_ = true;
        fetch_ = emscripten_fetch(&attr, request.url.c_str());
        if (!fetch_) {
            unwatch();
            answer(failure("the browser refused the request"));
        }
    }

    // The answer's declared or received size over the cap ends the transfer before it is all read.
    static void onProgress(emscripten_fetch_t* fetch) {
        auto* lane = static_cast<FetchLane*>(fetch->userData);
        if (lane->fetch_ != fetch) return;
        const uint64_t cap = lane->current_.request.maxBodyBytes;
        if (fetch->totalBytes > cap || fetch->dataOffset + fetch->numBytes > cap) {
            lane->stopCurrent();
            lane->answer(lane->failure("body larger than " + std::to_string(cap) + " bytes"));
            lane->startNext();
        }
    }

    static void onDone(emscripten_fetch_t* fetch) {
        auto* lane = static_cast<FetchLane*>(fetch->userData);
        if (lane->fetch_ != fetch) return; // closed by stopCurrent(), which answers for itself
        lane->fetch_ = nullptr;
        lane->unwatch();
        HttpResponse response = lane->complete(fetch);
        emscripten_fetch_close(fetch);
        lane->answer(std::move(response));
        lane->startNext();
    }

    HttpResponse complete(emscripten_fetch_t* fetch) {
        // Status 0: no answer came (network error, refused, timed out, blocked by the browser); 65535:
        // closed.
        if (fetch->status == 0 || fetch->status == 65535)
            return failure("no answer (network error, refused, blocked by the browser or timed out)");
        if (fetch->numBytes > current_.request.maxBodyBytes)
            return failure("body larger than " + std::to_string(current_.request.maxBodyBytes) + " bytes");
        HttpResponse response = base();
        response.succeeded = true;
        response.statusCode = fetch->status;
        if (fetch->data && fetch->numBytes) response.body.assign(fetch->data, size_t(fetch->numBytes));
        return response;
    }

    HttpResponse base() const {
        HttpResponse response;
        response.tag = current_.request.tag;
        response.url = current_.request.url;
        return response;
    }
    HttpResponse failure(std::string why) const {
        HttpResponse response = base();
        response.error = std::move(why);
        return response;
    }

    // The answer of the current request, unless its token or the generation was cancelled meanwhile.
    void answer(HttpResponse response) {
        if (generation_->cancelled.load() || current_.request.cancelToken.cancelled()) return;
        postResponse(post_, generation_, current_.request, std::move(response));
    }

    void stopCurrent() {
        if (!fetch_) return;
        emscripten_fetch_t* fetch = std::exchange(fetch_, nullptr);
        unwatch();
        abortInBrowser(fetch);
        emscripten_fetch_close(fetch); // calls onDone, which sees it is no longer the current one
    }

    void unwatch() {
        if (!watching_) return;
        watching_ = false;
        tokenState(current_.request.cancelToken).unwatch(this);
    }

    std::shared_ptr<HttpGeneration> generation_;
    MainThreadPoster post_;
    std::deque<HttpJob> jobs_;
    HttpJob current_;
    emscripten_fetch_t* fetch_ = nullptr;
    bool watching_ = false, closed_ = false;
    std::vector<std::string> headerText_;
    std::vector<const char*> headerPointers_;
};

} // namespace

std::unique_ptr<HttpLane> HttpLane::start(std::shared_ptr<HttpGeneration> generation, MainThreadPoster post) {
    return std::make_unique<FetchLane>(std::move(generation), std::move(post));
}

} // namespace engine
