#include "engine/image_writer.h"

#include <chrono>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/trace.h"
#if defined(__EMSCRIPTEN__)
#include "engine/web/web_platform.h"
#endif

namespace engine {

ImageWriter::~ImageWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ImageWriter::savePng(const std::string& path, std::shared_ptr<const Image> image, Done done) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({path, std::move(image), std::move(done)});
        if (!thread_.joinable() && mode_ == WorkMode::Threads) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error& error) {
                logWarning("image-writer", std::string("cannot start the writer thread: ") + error.what());
                jobs_.pop_back();
                Director::instance().postToMainThread([done = std::move(done)] {
                    if (done) done(false);
                });
                return;
            }
        }
    }
    wake_.notify_all();
}

void ImageWriter::waitIdle() {
    if (mode_ == WorkMode::MainThreadSlices) return runSlice(1e9);
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return (!busy_ && (jobs_.empty() || held_)) || stopping_; });
}

void ImageWriter::setHeld(bool held) {
    {
        std::lock_guard lock(mutex_);
        held_ = held;
    }
    wake_.notify_all();
    idle_.notify_all();
}

void ImageWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || (!held_ && !jobs_.empty()); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        write(std::move(job));
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }
}

void ImageWriter::write(Job job) {
    const bool ok = job.image && engine::savePng(job.path, *job.image);
    job.image.reset();
#if defined(__EMSCRIPTEN__)
    if (ok) web::persistWritableFiles(); // into the browser's storage, so that it outlives the page
#endif
    Director::instance().postToMainThread([ok, path = std::move(job.path), done = std::move(job.done)] {
        if (ok) trace::file(path);
        if (done) done(ok);
    });
}

void ImageWriter::runSlice(double budgetSeconds) {
    if (mode_ != WorkMode::MainThreadSlices) return;
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    while (!held_ && !jobs_.empty()) {
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        write(std::move(job));
        lock.lock();
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds)
            break;
    }
}

} // namespace engine
