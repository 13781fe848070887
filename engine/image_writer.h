// ImageWriter: PNG files encoded and written on one worker thread, so a frame never waits for zlib.
// Without threads (engine/work_mode.h) runSlice() writes them on the main thread, one or more a frame.
//
// Each answer comes back on the main thread between frames (through the poster it is built with), so
// the code that asked runs on the main thread only. A caller that may go away before its answer keeps
// the answer's owner alive-checked itself (for example with a weak pointer). Destroying the writer
// finishes the file being written and drops the rest with their answers.
//
// A render texture is saved without a frame waiting for all of its pixels: the director's step reads
// it back a strip of rows a frame on the main thread (GL ES 2 has no asynchronous read), and the worker
// turns the rows the right way up, takes the alpha out of the colour, encodes and writes. The texture is
// held until it has been read; nothing may draw into it meanwhile. Once read, a texture whose every
// pixel had full alpha is marked opaque (Texture::isOpaque), so what it covers on screen is not drawn.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/image.h"
#include "engine/work_mode.h"

namespace engine {

class RenderTexture;

class ImageWriter {
  public:
    using Done = std::function<void(bool written)>;
    static constexpr size_t kStripBytes = 384 * 1024; // read back in one frame (128 rows of 768 pixels)

    // Hands a function to the main thread, to run between frames (the director's task queue).
    using MainThreadPoster = std::function<void(std::function<void()>)>;
    explicit ImageWriter(MainThreadPoster postToMain) : post_(std::move(postToMain)), mode_(workMode()) {}
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;
    ~ImageWriter();

    // Writes `image` as a PNG at `path`; `done` runs on the main thread once the file is there or has
    // failed. The image is shared, not copied: nobody may change it any more.
    void savePng(const std::string& path, std::shared_ptr<const Image> image, Done done);
    // Writes what `texture` holds as a PNG at `path` (straight alpha, top row first), read back a strip
    // a frame from the next readStrips() on; `done` as for savePng.
    void saveRenderTexture(const std::string& path, std::shared_ptr<RenderTexture> texture, Done done);
    // Main thread, once a frame (the director's step): the next strip of the texture being read back.
    void readStrips();
    // Main thread: drops the read-backs not finished, with their answers (before the GL context goes).
    void cancelReadbacks();

    // Main thread. Reads back whatever is still to be read, then blocks until every queued file is
    // written (tests and benchmarks); their answers still wait for the next step. Of a held writer it
    // waits only for the file being written.
    void waitIdle();
    // While held, the worker starts no new file: a write stays in flight for as long as a test needs.
    void setHeld(bool held);
    // Without threads: writes queued files for about `budgetSeconds` (at least one, unless held). Does
    // nothing with threads.
    void runSlice(double budgetSeconds);

  private:
    struct Job {
        std::string path;
        std::shared_ptr<const Image> image;
        Done done;
        std::shared_ptr<Image> readBack; // instead of `image`: bottom row first and premultiplied
    };
    struct Readback {
        std::string path;
        std::shared_ptr<RenderTexture> texture;
        Done done;
        std::shared_ptr<Image> image; // filled from the bottom row up
        int nextRow = 0;
        bool opaque = true;
    };
    enum class Read { More, All, Failed };
    void queue(Job job);
    static Read readStrip(Readback& r);
    void run();
    void write(Job job) const; // posts the answer

    const MainThreadPoster post_;
    const WorkMode mode_;
    std::deque<Readback> readbacks_; // main thread only
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, held_ = false, stopping_ = false;
    std::thread thread_;
};

} // namespace engine
