#include "engine/frame_fence.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace engine {

namespace {

struct FenceApi {
    PFNEGLCREATESYNCKHRPROC create = nullptr;
    PFNEGLCLIENTWAITSYNCKHRPROC wait = nullptr;
    PFNEGLDESTROYSYNCKHRPROC destroy = nullptr;
};

const FenceApi& fenceApi() {
    static const FenceApi api = [] {
        FenceApi a;
        a.create = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
        a.wait = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
        a.destroy = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
        return a;
    }();
    return api;
}

bool hasExtension(EGLDisplay display, const char* name) {
    const char* all = eglQueryString(display, EGL_EXTENSIONS);
    if (!all) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + n, name)) {
        const bool startsWord = p == all || p[-1] == ' ';
        if (startsWord && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

} // namespace

FrameFence::FrameFence(int framesAhead) : framesAhead_(framesAhead < 0 ? 0 : framesAhead) {
    EGLDisplay display = eglGetCurrentDisplay();
    const FenceApi& api = fenceApi();
    if (display != EGL_NO_DISPLAY && eglGetCurrentContext() != EGL_NO_CONTEXT &&
        hasExtension(display, "EGL_KHR_fence_sync") && api.create && api.wait && api.destroy)
        display_ = display;
}

FrameFence::~FrameFence() {
    for (void* sync : pending_) fenceApi().destroy(static_cast<EGLDisplay>(display_), sync);
}

void FrameFence::frameSubmitted() {
    if (!display_) {
        glFinish();
        return;
    }
    const FenceApi& api = fenceApi();
    EGLDisplay display = static_cast<EGLDisplay>(display_);
    EGLSyncKHR sync = api.create(display, EGL_SYNC_FENCE_KHR, nullptr);
    if (sync == EGL_NO_SYNC_KHR) {
        glFinish(); // the driver would not make one this time: bound the queue the plain way
    } else {
        pending_.push_back(sync);
    }
    while (pending_.size() > size_t(framesAhead_)) {
        // The flag flushes the fence's frame, so the wait cannot stall on work nobody has sent.
        api.wait(display, pending_.front(), EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        api.destroy(display, pending_.front());
        pending_.pop_front();
    }
}

} // namespace engine
