// HTTP client: requests run on worker threads, answers are handed back on the main thread.
//
// Contract:
// - send() puts a request in the client's queue. One worker thread takes queued requests one at a time,
//   in the order they were sent.
// - sendImmediate() starts a request at once on a short-lived thread of its own, so it never waits
//   behind the queue (nor behind other immediate requests).
// - Every response callback runs through the "post to main thread" function given at construction,
//   never on a worker thread. A request without a callback is still sent; its answer is dropped.
// - cancelAll() (and the destructor) aborts every transfer in flight, drops the queue, joins the worker
//   threads and guarantees that no callback of any earlier request runs after it returns, including
//   answers already posted to the main thread but not yet run there. The client stays usable: requests
//   sent afterwards work normally. It may be called from inside a response callback.
// - A request may carry an HttpCancelToken. Cancelling it calls off every request that carries it: a
//   queued one is dropped unsent, one in flight is aborted at once, and no answer of theirs is delivered
//   after cancel() returns on the main thread. Other requests go on as before.
// - Failures never throw: a transport error, a refused connection, a body over the request's cap, a
//   redirect to a scheme other than http or https or a malformed header all give a response with
//   `succeeded` false and `error` saying why. An HTTP error status (404, 500) is a completed transfer:
//   `succeeded` true with that `statusCode`.
//
// Defaults on every transfer: only http and https (also for redirects), at most 5 redirects followed,
// TLS peer and host verification on, connect timeout 10 s, total timeout 30 s (per client, see
// HttpTimeouts), body capped by HttpRequest::maxBodyBytes, no signals.
//
// The post function must only queue the task (the director's postToMainThread does); it is called on
// worker threads, and calling back into the client from it would deadlock cancelAll.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

constexpr size_t kDefaultMaxHttpBodyBytes = size_t(1) << 20; // 1 MiB

struct HttpResponse {
    std::string tag;        // copied from the request
    std::string url;        // the request's url (not the one redirects ended at)
    bool succeeded = false; // the transfer completed without a transport error
    long statusCode = 0;    // last HTTP status received; 0 when no answer came
    std::string body;       // raw bytes of the answer's body (may hold NULs)
    std::string error;      // why it failed; empty on success
};

struct HttpCancelState; // the http client's own
struct HttpGeneration;
class HttpLane;

// Shared by the requests of one sender so that it can call them off together (see the contract above).
// Copies share one state; a new token is live until cancel() is called on any copy.
class HttpCancelToken {
  public:
    HttpCancelToken();
    void cancel();
    bool cancelled() const;

  private:
    friend class HttpLane;
    std::shared_ptr<HttpCancelState> state_;
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::vector<std::string> headers;               // "Name: value" lines, no CR or LF inside
    std::string body;                               // POST only; may be empty
    std::string tag;                                // handed back in the response
    size_t maxBodyBytes = kDefaultMaxHttpBodyBytes; // a longer answer is aborted and fails
    std::function<void(const HttpResponse&)> onResponse;
    HttpCancelToken cancelToken; // a fresh one of its own unless the sender shares one
};

struct HttpTimeouts { // 0 leaves curl's own default (300 s to connect, no total limit)
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds total{30000};
};

class HttpClient {
  public:
    using MainThreadPoster = std::function<void(std::function<void()>)>;

    explicit HttpClient(MainThreadPoster postToMain, HttpTimeouts timeouts = {});
    ~HttpClient(); // cancelAll()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // --- Requests -------------------------------------------------------------------------------------
    void send(HttpRequest request);          // queued; one at a time, in order
    void sendImmediate(HttpRequest request); // at once, on its own thread
    void cancelAll();                        // abort everything; no earlier callback runs after this

    // --- Settings -------------------------------------------------------------------------------------
    void setTimeouts(HttpTimeouts timeouts); // for requests sent from now on
    HttpTimeouts timeouts() const;

    // --- Process-wide instance ------------------------------------------------------------------------
    // The first call creates the instance with `postToMain`; later calls return it and ignore the
    // argument. destroyShared() tears it down (as the destructor does) and ends the returned reference;
    // the next shared() creates anew. Destroy it before whatever its poster posts into goes away.
    static HttpClient& shared(MainThreadPoster postToMain);
    static bool sharedExists();
    static void destroyShared();

  private:
    void reapFinishedLanes(); // with mutex_ held
    bool startLane(std::unique_ptr<HttpLane>& lane,
                   HttpRequest& request); // with mutex_ held; false: answered as failed

    MainThreadPoster post_;
    mutable std::mutex mutex_;
    HttpTimeouts timeouts_;
    std::shared_ptr<HttpGeneration> generation_;
    std::unique_ptr<HttpLane> queue_;                  // started by the first send()
    std::vector<std::unique_ptr<HttpLane>> immediate_; // one per sendImmediate() still running
};

} // namespace engine
