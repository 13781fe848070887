#include "engine/image_writer.h"

#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "engine/render_texture.h"
#include "engine/trace.h"
#if defined(__EMSCRIPTEN__)
#include "engine/web/web_platform.h"
#endif

namespace engine {

namespace {

// A texture's read-back as a file wants it: top row first, straight alpha.
void turnUpright(Image& image) {
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + static_cast<std::ptrdiff_t>(top * row),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * row),
                         image.pixels.begin() + static_cast<std::ptrdiff_t>(bottom * row));
    unpremultiplyAlpha(image);
}

} // namespace

ImageWriter::~ImageWriter() {
    readbacks_.clear();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ImageWriter::savePng(const std::string& path, std::shared_ptr<const Image> image, Done done) {
    queue({path, std::move(image), std::move(done), nullptr});
}

void ImageWriter::saveRenderTexture(const std::string& path, std::shared_ptr<RenderTexture> texture,
                                    Done done) {
    if (!texture || !texture->isValid()) {
        post_([done = std::move(done)] {
            if (done) done(false);
        });
        return;
    }
    auto image = std::make_shared<Image>();
    image->width = texture->pixelWidth();
    image->height = texture->pixelHeight();
    image->premultiplied = true;
    image->pixels.resize(static_cast<size_t>(image->width) * image->height * 4);
    readbacks_.push_back({path, std::move(texture), std::move(done), std::move(image)});
}

ImageWriter::Read ImageWriter::readStrip(Readback& r) {
    const size_t rowBytes = static_cast<size_t>(r.image->width) * 4;
    const int rows =
        std::min(r.image->height - r.nextRow, std::max(1, static_cast<int>(kStripBytes / rowBytes)));
    uint8_t* into = r.image->pixels.data() + static_cast<size_t>(r.nextRow) * rowBytes;
    if (!r.texture->readRows(r.nextRow, rows, into)) return Read::Failed;
    for (size_t i = 3; r.opaque && i < static_cast<size_t>(rows) * rowBytes; i += 4)
        r.opaque = into[i] == 255;
    r.nextRow += rows;
    return r.nextRow < r.image->height ? Read::More : Read::All;
}

void ImageWriter::readStrips() {
    if (readbacks_.empty()) return;
    const Read read = readStrip(readbacks_.front());
    if (read == Read::More) return;
    Readback r = std::move(readbacks_.front());
    readbacks_.pop_front();
    if (read == Read::Failed) {
        logWarning("image-writer", "cannot read back the picture for " + r.path);
        post_([done = std::move(r.done)] {
            if (done) done(false);
        });
        return;
    }
    r.texture->getTexture()->setOpaque(r.opaque);
    queue({r.path, nullptr, std::move(r.done), std::move(r.image)});
}

void ImageWriter::cancelReadbacks() {
    readbacks_.clear();
}

void ImageWriter::queue(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable() && mode_ == WorkMode::Threads) {
            try {
                thread_ = std::thread([this] { run(); });
            } catch (const std::system_error& error) {
                logWarning("image-writer", std::string("cannot start the writer thread: ") + error.what());
                post_([done = std::move(job.done)] {
                    if (done) done(false);
                });
                return;
            }
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void ImageWriter::waitIdle() {
    while (!readbacks_.empty()) readStrips();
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

void ImageWriter::write(Job job) const {
    if (job.readBack) turnUpright(*job.readBack); // only this writer holds it now
    const Image* image = job.readBack ? job.readBack.get() : job.image.get();
    const bool ok = image && engine::savePng(job.path, *image);
    job.image.reset();
    job.readBack.reset();
#if defined(__EMSCRIPTEN__)
    if (ok) web::persistWritableFiles(); // into the browser's storage, so that it outlives the page
#endif
    post_([ok, path = std::move(job.path), done = std::move(job.done)] {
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
