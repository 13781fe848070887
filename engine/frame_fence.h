// FrameFence: keeps the GL driver at most a frame or two behind the loop that feeds it.
//
// A driver that rasterises on threads of its own (Mesa's llvmpipe with LP_NUM_THREADS > 0) queues every
// frame it is handed. A loop that nothing paces (headless with a fixed step: no vsync, no frame interval)
// submits frames faster than they are drawn, and the queue, with the memory it holds, grows without
// bound. After each swap, frameSubmitted() puts a fence in the command stream and waits for the fence of
// `framesAhead` frames earlier, so the CPU and the rasteriser still overlap by that much.
//
// Uses EGL fence syncs (EGL_KHR_fence_sync) when the current context is an EGL one that has them, and
// glFinish otherwise. Every call must come from the thread that owns the GL context.
#pragma once

#include <deque>

namespace engine {

class FrameFence {
  public:
    explicit FrameFence(int framesAhead = 1);
    ~FrameFence(); // drops the fences still pending, without waiting for them
    FrameFence(const FrameFence&) = delete;
    FrameFence& operator=(const FrameFence&) = delete;

    void frameSubmitted(); // after the frame's swap

  private:
    int framesAhead_;
    void* display_ = nullptr;   // the EGL display of the fences, null when glFinish stands in for them
    std::deque<void*> pending_; // oldest first
};

} // namespace engine
