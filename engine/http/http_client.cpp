/*
 * Carries requests from the client to its lanes and answers back to the callbacks. A queued
 * request goes to one long-lived lane made on demand, an immediate one to a lane of its own, and
 * each job takes the current generation's lane and a copy of the timeouts. Answers come back
 * through postResponse, which tests the generation and the token again just before the callback
 * runs. mutex_ guards the client's lanes, timeouts and generation, while callbackMutex orders
 * callbacks against cancelAll.
 */
#include "engine/http/http_client.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/http/http_lane.h"
#include "engine/log.h"

namespace engine {

namespace {
constexpr const char* kModule = "http";

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}
} // namespace

std::string httpRequestProblem(const HttpRequest& request) {
    for (const std::string& header : request.headers) {
        // A line break would end this header line early and start another one in the request.
        if (hasLineBreak(header)) return "header contains a line break: refused";
    }
    if (hasLineBreak(request.url)) return "url contains a line break: refused";
    return "";
}

void HttpCancelState::watch(HttpLane* lane) {
    std::lock_guard lock(mutex);
    transferring.push_back(lane);
}

// The lane must be in the list, since erasing end() is undefined; call this exactly once for each
// watch().
void HttpCancelState::unwatch(HttpLane* lane) {
    std::lock_guard lock(mutex);
    transferring.erase(std::find(transferring.begin(), transferring.end(), lane));
}

HttpCancelToken::HttpCancelToken() : state_(std::make_shared<HttpCancelState>()) {}

void HttpCancelToken::cancel() {
    // Set before the lanes are woken, because wakeup() may read the flag to decide whether to
    // stop.
    state_->cancelled.store(true);
    // A lane woken on this thread (the browser's) may stop watching at once; lanes go away only on the
    // main thread, which this is.
    std::vector<HttpLane*> lanes;
    {
        // Held only for the copy: a woken lane may call unwatch(), which takes this same
        // non-recursive mutex and edits the list.
        std::lock_guard lock(state_->mutex);
        lanes = state_->transferring;
    }
    for (HttpLane* lane : lanes) lane->wakeup();
}

bool HttpCancelToken::cancelled() const {
    return state_->cancelled.load();
}

void HttpLane::postResponse(const MainThreadPoster& post, const std::shared_ptr<HttpGeneration>& generation,
                            HttpRequest& request, HttpResponse response) {
    if (!request.onResponse || !post) return;
    auto shared = std::make_shared<const HttpResponse>(std::move(response));
    // The callback is moved out of the request, so a request can be answered only once. The
    // response sits behind a shared pointer because std::function needs a copyable closure.
    post([generation, callback = std::move(request.onResponse), token = request.cancelToken, shared] {
        // cancelAll sets the generation's flag under this mutex, so a callback either ends before
        // the flag is set or sees it and never starts.
        std::lock_guard lock(generation->callbackMutex);
        if (generation->cancelled.load() || token.cancelled()) return;
        callback(*shared);
    });
}

HttpClient::HttpClient(MainThreadPoster postToMain, HttpTimeouts timeouts)
    : post_(std::move(postToMain)), timeouts_(timeouts), generation_(std::make_shared<HttpGeneration>()) {
    if (!post_) logWarning(kModule, "HttpClient made without a main-thread poster: answers will be dropped");
}

HttpClient::~HttpClient() {
    cancelAll();
}

void HttpClient::reapFinishedLanes() {
    std::erase_if(immediate_, [](const std::unique_ptr<HttpLane>& lane) { return lane->finished(); });
}

void HttpClient::send(HttpRequest request) {
    std::lock_guard lock(mutex_);
    reapFinishedLanes();
    // The lane is started before the request is moved, as a failure answer still needs its tag,
    // url and callback. After a failure queue_ stays null, so the next send() tries again.
    if (!queue_ && !startLane(queue_, request)) return;
    queue_->push(HttpJob{std::move(request), timeouts_});
}

void HttpClient::sendImmediate(HttpRequest request) {
    std::lock_guard lock(mutex_);
    reapFinishedLanes();
    std::unique_ptr<HttpLane> lane;
    if (!startLane(lane, request)) return;
    lane->push(HttpJob{std::move(request), timeouts_});
    // Without close() the lane would wait for more jobs, never count as finished and never be
    // reaped.
    lane->close();
    immediate_.push_back(std::move(lane));
}

bool HttpClient::startLane(std::unique_ptr<HttpLane>& lane, HttpRequest& request) {
    try {
        lane = HttpLane::start(generation_, post_);
        return true;
    } catch (const std::exception& error) {
        std::string why = std::string("cannot start a request thread: ") + error.what();
        logWarning(kModule, why);
        HttpResponse response;
        response.tag = request.tag;
        response.url = request.url;
        response.error = why;
        // mutex_ is still held here, so a poster that ran the task inline would deadlock if the
        // callback sent another request.
        HttpLane::postResponse(post_, generation_, request, std::move(response));
        return false;
    }
}

void HttpClient::cancelAll() {
    std::shared_ptr<HttpGeneration> old;
    std::unique_ptr<HttpLane> queue;
    std::vector<std::unique_ptr<HttpLane>> immediate;
    {
        std::lock_guard lock(mutex_);
        // Requests sent from here on belong to the new generation and are untouched by the cancel
        // below.
        old = std::exchange(generation_, std::make_shared<HttpGeneration>());
        queue = std::move(queue_);
        immediate = std::move(immediate_);
        immediate_.clear();
    }
    {
        // Waits for a callback of this generation that is running on another thread right now; from
        // inside a callback the recursive mutex lets the same thread through.
        std::lock_guard lock(old->callbackMutex);
        old->cancelled.store(true);
    }
    // Every lane is told to stop before the first is destroyed, so their endings overlap instead
    // of adding up.
    if (queue) queue->abort();
    for (auto& lane : immediate) lane->abort();
    queue.reset(); // joins
    immediate.clear();
}

void HttpClient::setTimeouts(HttpTimeouts timeouts) {
    std::lock_guard lock(mutex_);
    timeouts_ = timeouts;
}

HttpTimeouts HttpClient::timeouts() const {
    std::lock_guard lock(mutex_);
    return timeouts_;
}

namespace {
// Function-local statics are built on first use, so the shared client does not depend on the
// initialisation order of other globals.
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::unique_ptr<HttpClient>& sharedClient() {
    static std::unique_ptr<HttpClient> client;
    return client;
}
} // namespace

HttpClient& HttpClient::shared(MainThreadPoster postToMain) {
    std::lock_guard lock(sharedMutex());
    auto& client = sharedClient();
    if (!client) client = std::make_unique<HttpClient>(std::move(postToMain));
    return *client;
}

bool HttpClient::sharedExists() {
    std::lock_guard lock(sharedMutex());
    return sharedClient() != nullptr;
}

void HttpClient::destroyShared() {
    std::unique_ptr<HttpClient> old;
    {
        std::lock_guard lock(sharedMutex());
        // Leaves the shared pointer null at once, so shared() can make a new client while the old
        // one is still being torn down.
        old = std::move(sharedClient());
    }
    old.reset(); // outside the lock: joining may wait for a transfer to notice the cancel
}

} // namespace engine
