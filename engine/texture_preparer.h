// TexturePreparer: reads, decodes, premultiplies and trims picture files on a small pool of worker
// threads, so that a scene about to be built finds its pictures ready to upload. Without threads
// (engine/work_mode.h) runSlice() does the same work on the main thread, a few files a frame.
//
// The workers touch no GL and no game state: the main thread opens each asset's stream, a worker reads
// it, turns it into a Texture::Prepared and queues it. Collecting the results and uploading them happen
// on the main thread. A file's decoding warning, if it fails, is written by the worker, once, as a
// main-thread load would.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_utils.h"
#include "engine/texture.h"
#include "engine/work_mode.h"

namespace engine {

class TexturePreparer {
  public:
    struct Result {
        std::string file;
        bool readable = false;     // false: the stream could not be read to its end
        size_t fingerprint = 0;    // hash of the bytes read, as the texture cache keeps for failures
        Texture::Prepared picture; // empty when the file did not decode
    };
    // What the texture cache remembers of a file's bytes, to know it again.
    static size_t fingerprintOf(const std::vector<uint8_t>& bytes);

    // `workers` threads (tests ask for a number; the game takes workerCount()).
    explicit TexturePreparer(int workers = workerCount()) : mode_(workMode()), workersWanted_(workers) {}
    ~TexturePreparer(); // stops the workers; work not done is dropped
    TexturePreparer(const TexturePreparer&) = delete;
    TexturePreparer& operator=(const TexturePreparer&) = delete;

    // Queues files by name with their opened streams, after any earlier request; starts the workers on
    // first use.
    void prepare(std::vector<std::pair<std::string, RWopsPtr>> files);
    // Drops what is queued and whatever is being decoded; finished results stay until taken.
    void cancel();
    // The next finished result, if any.
    std::optional<Result> nextDone();
    // The result for `file` if it is being decoded (waits for it) or done; nothing when it was never
    // asked for, or is still queued (then it is taken off the queue: the caller reads it itself).
    std::optional<Result> take(const std::string& file);
    bool busy() const; // anything queued, being decoded or done but not taken
    static int workerCount();
    // Without threads: decodes queued files for about `budgetSeconds` (at least one, while the finished
    // ones waiting for upload are few). Does nothing with threads.
    void runSlice(double budgetSeconds);

  private:
    struct Job {
        std::string file;
        RWopsPtr stream;
        uint64_t generation;
    };
    void startWorkers(); // with mutex_ held
    void work();
    Result decode(Job& job) const;
    void finish(const Job& job, Result r); // with mutex_ held

    WorkMode mode_; // slices also where no worker thread could start
    mutable std::mutex mutex_;
    std::condition_variable wake_; // workers: a job or stop
    std::condition_variable done_; // take(): a result arrived
    std::deque<Job> queue_;
    std::multiset<std::string> decoding_; // files a worker holds now, once per worker
    std::deque<Result> results_;
    size_t waitingBytes_ = 0; // pixels in results_
    static constexpr size_t kMaxWaitingBytes = size_t(4) << 20;
    uint64_t generation_ = 0; // raised by cancel(): results of older jobs are dropped
    bool stop_ = false;
    const int workersWanted_;
    std::vector<std::thread> workers_;
};

} // namespace engine
