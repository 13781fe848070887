// Inside the HTTP client: a lane runs its requests one after another, over the platform's transport
// (curl on a worker thread of its own; the browser's fetch on the main thread, on the web). The client's
// contract (http_client.h) is kept by the lanes of either kind.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/http/http_client.h"

namespace engine {

// Everything sent between two cancelAll() calls. Posted answers keep their generation alive and check it
// when they run on the main thread, so a cancelled generation's answers die there even after the client
// itself is gone.
struct HttpGeneration {
    std::atomic<bool> cancelled{false};
    std::recursive_mutex callbackMutex; // held while a callback runs; recursive so a callback may cancel
};

struct HttpJob {
    HttpRequest request;
    HttpTimeouts timeouts;
};

class HttpLane {
  public:
    using MainThreadPoster = HttpClient::MainThreadPoster;
    // A lane of the platform's transport; throws std::system_error when it cannot start one.
    static std::unique_ptr<HttpLane> start(std::shared_ptr<HttpGeneration> generation, MainThreadPoster post);
    virtual ~HttpLane() = default; // aborts what it holds; no answer of it is posted afterwards

    virtual void push(HttpJob job) = 0;
    virtual void close() = 0;  // no more jobs: the lane finishes once it has run what it holds
    virtual void abort() = 0;  // the generation is cancelled: stop wherever it is
    virtual void wakeup() = 0; // a token of a request it holds was cancelled: look at it now
    virtual bool finished() const = 0;

    // The callback runs on the main thread only if neither its generation nor its request's token was
    // cancelled by then.
    static void postResponse(const MainThreadPoster& post, const std::shared_ptr<HttpGeneration>& generation,
                             HttpRequest& request, HttpResponse response);
    static HttpCancelState& tokenState(const HttpCancelToken& token) { return *token.state_; }
};

// The lanes transferring a request of the token right now, so that cancel() can wake them at once.
struct HttpCancelState {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::vector<HttpLane*> transferring;

    void watch(HttpLane* lane);
    void unwatch(HttpLane* lane);
};

// Checks a request before any transport sees it: "" when it may go, else why it is refused.
std::string httpRequestProblem(const HttpRequest& request);

} // namespace engine
