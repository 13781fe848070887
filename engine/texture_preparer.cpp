#include "engine/texture_preparer.h"

#include <algorithm>
#include <chrono>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>
#include <string_view>
#include <system_error>

#include "engine/log.h"

namespace engine {

size_t TexturePreparer::fingerprintOf(const std::vector<uint8_t>& bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int TexturePreparer::workerCount() {
    // The main thread keeps a core for the frame; decoding beyond two workers is held up by the disk
    // and by memory, and every worker holds one whole decoded picture at a time.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 2u));
}

TexturePreparer::~TexturePreparer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

void TexturePreparer::prepare(std::vector<std::pair<std::string, RWopsPtr>> files) {
    if (files.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& [file, stream] : files) queue_.push_back({file, std::move(stream), generation_});
        if (workers_.empty() && mode_ == WorkMode::Threads) startWorkers();
    }
    wake_.notify_all();
}

void TexturePreparer::startWorkers() {
    for (int i = 0; i < std::max(workersWanted_, 1); ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error& error) {
            // Fewer workers do the same work; with none, the main thread decodes in slices.
            logWarning("texture-preparer",
                       std::string("cannot start a decoding thread: ") + error.what() +
                           (workers_.empty() ? "; pictures are decoded between frames" : ""));
            if (workers_.empty()) mode_ = WorkMode::MainThreadSlices;
            return;
        }
    }
}

void TexturePreparer::cancel() {
    std::lock_guard lock(mutex_);
    queue_.clear();
    ++generation_;
}

void TexturePreparer::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Finished pictures wait for their upload in memory: a worker starts another only while those
        // are few, so preparing ahead does not hold a scene's pictures twice (here and in GL).
        wake_.wait(lock, [this] { return stop_ || (!queue_.empty() && waitingBytes_ < kMaxWaitingBytes); });
        if (stop_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        decoding_.insert(job.file); // two requests for one file: each worker holds a mark of its own
        lock.unlock();

        Result r = decode(job);

        lock.lock();
        finish(job, std::move(r));
        done_.notify_all();
#if defined(__GLIBC__)
        // Each worker's allocator arena keeps the pictures it freed; give them back once the work runs out,
        // or the game's peak memory grows by a few decoded pictures a worker.
        if (queue_.empty() && decoding_.empty()) {
            lock.unlock();
            malloc_trim(0);
            lock.lock();
        }
#endif
    }
}

TexturePreparer::Result TexturePreparer::decode(Job& job) const {
    Result r;
    r.file = job.file;
    if (auto bytes = FileUtils::readAll(job.stream.get())) {
        job.stream.reset();
        r.readable = true;
        r.fingerprint = fingerprintOf(*bytes);
        r.picture = Texture::prepare(decodeImage(bytes->data(), bytes->size(), job.file.c_str()));
    }
    job.stream.reset();
    return r;
}

void TexturePreparer::finish(const Job& job, Result r) {
    if (const auto mark = decoding_.find(job.file); mark != decoding_.end()) decoding_.erase(mark);
    if (job.generation == generation_) {
        waitingBytes_ += r.picture.pixels.size();
        results_.push_back(std::move(r));
    }
}

void TexturePreparer::runSlice(double budgetSeconds) {
    if (mode_ != WorkMode::MainThreadSlices) return;
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!queue_.empty() && waitingBytes_ < kMaxWaitingBytes) {
        Job job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        Result r = decode(job);
        lock.lock();
        finish(job, std::move(r));
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
            break;
    }
}

std::optional<TexturePreparer::Result> TexturePreparer::nextDone() {
    std::lock_guard lock(mutex_);
    if (results_.empty()) return std::nullopt;
    Result r = std::move(results_.front());
    results_.pop_front();
    waitingBytes_ -= r.picture.pixels.size();
    wake_.notify_all();
    return r;
}

std::optional<TexturePreparer::Result> TexturePreparer::take(const std::string& file) {
    std::unique_lock lock(mutex_);
    std::erase_if(queue_, [&](const Job& j) { return j.file == file; });
    const auto ready = [&] {
        return std::find_if(results_.begin(), results_.end(),
                            [&](const Result& r) { return r.file == file; });
    };
    done_.wait(lock, [&] { return !decoding_.contains(file); });
    auto it = ready();
    if (it == results_.end()) return std::nullopt;
    Result r = std::move(*it);
    results_.erase(it);
    waitingBytes_ -= r.picture.pixels.size();
    wake_.notify_all();
    return r;
}

bool TexturePreparer::busy() const {
    std::lock_guard lock(mutex_);
    return !queue_.empty() || !decoding_.empty() || !results_.empty();
}

} // namespace engine
