// ImageWriter: PNG files encoded and written on one worker thread, so a frame never waits for zlib.
// Without threads (engine/work_mode.h) runSlice() writes them on the main thread, one or more a frame.
//
// Each answer comes back on the main thread between frames (through Director::postToMainThread), so
// the code that asked runs on the main thread only. A caller that may go away before its answer keeps
// the answer's owner alive-checked itself (for example with a weak pointer). Destroying the writer
// finishes the file being written and drops the rest with their answers.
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

class ImageWriter {
  public:
    using Done = std::function<void(bool written)>;
    ImageWriter() : mode_(workMode()) {}
    ImageWriter(const ImageWriter&) = delete;
    ImageWriter& operator=(const ImageWriter&) = delete;
    ~ImageWriter();

    // Writes `image` as a PNG at `path`; `done` runs on the main thread once the file is there or has
    // failed. The image is shared, not copied: nobody may change it any more.
    void savePng(const std::string& path, std::shared_ptr<const Image> image, Done done);

    // Blocks until every queued file is written (tests and benchmarks); their answers still wait for
    // the next step. Of a held writer it waits only for the file being written.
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
    };
    void run();
    static void write(Job job); // posts the answer

    const WorkMode mode_;
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, held_ = false, stopping_ = false;
    std::thread thread_;
};

} // namespace engine
