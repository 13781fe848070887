#include "engine/gl_view.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/display_check.h"
#include "engine/log.h"

namespace engine {

namespace {
// Small enough for any screen, large enough that the buttons stay tappable.
constexpr int kMinimumWidth = 240, kMinimumHeight = 320;
GLContextAttrs contextAttrs;
WindowOptions defaultOptions;

void setContextAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, contextAttrs.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, contextAttrs.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, contextAttrs.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, contextAttrs.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, contextAttrs.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, contextAttrs.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
} // namespace

void GLView::setGLContextAttrs(const GLContextAttrs& a) {
    contextAttrs = a;
}
void GLView::setDefaultWindowOptions(const WindowOptions& o) {
    defaultOptions = o;
}
const WindowOptions& GLView::defaultWindowOptions() {
    return defaultOptions;
}

std::unique_ptr<GLView> GLView::create(const std::string& title) {
    return create(title, defaultOptions);
}

std::unique_ptr<GLView> GLView::create(const std::string& title, const WindowOptions& options) {
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // On Android the back button then reaches the game as SDLK_AC_BACK instead of ending the activity:
    // the game itself decides when the back key ends the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        logFatal(std::string("cannot start SDL video: ") + SDL_GetError() +
                 "; run with --headless to play without a window");
        return nullptr;
    }
    if (!windowWillBeSeen(options.headless)) return nullptr;
    // Held for the whole process: SDL would otherwise unload the GL driver with the last window, and the
    // driver's own allocations would then be reported as leaks.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverLoaded;
    int w = options.width, h = options.height;
    if (w <= 0 || h <= 0) {
        // The largest 3:4 portrait size that fits the usable screen area.
        SDL_Rect usable{0, 0, 768, 1024};
        if (options.headless || SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 768, 1024};
        h = usable.h - 40;
        w = h * 3 / 4;
        if (w > usable.w) w = usable.w, h = w * 4 / 3;
    }
    setContextAttributes();
#if defined(__ANDROID__)
    // The phone gives the whole screen whatever is asked (immersive full screen), and the game stays
    // upright: without the hint SDL lets a resizable window follow the sensor, over the manifest's lock.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    const Uint32 placement = SDL_WINDOW_FULLSCREEN_DESKTOP;
#else
    const Uint32 placement = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
#endif
#if defined(__EMSCRIPTEN__)
    // The page sizes the canvas in the screen's pixels, unless a size in pixels was asked for.
    const Uint32 density = options.width > 0 && options.height > 0 ? 0 : SDL_WINDOW_ALLOW_HIGHDPI;
#else
    const Uint32 density = SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | density | placement |
                         (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        logFatal(std::string("cannot open a window: ") + SDL_GetError() +
                 "; run with --headless to play without a window");
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        logFatal(std::string("cannot create a GL ES 2 context: ") + SDL_GetError() +
                 "; install the GL ES 2 driver (Debian: libgles2 libgl1-mesa-dri)");
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, std::min(w, kMinimumWidth), std::min(h, kMinimumHeight));
    auto view = std::unique_ptr<GLView>(new GLView());
    view->window_ = window;
    view->context_ = context;
    view->headless_ = options.headless;
    view->contextMadeCurrent();
    // What the platform gave, which need not be what was asked.
    view->refreshSize();
    return view;
}

void GLView::contextMadeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
#if !defined(__EMSCRIPTEN__) // there it sets the browser loop's timing, which the frame loop chooses
    SDL_GL_SetSwapInterval(headless_ ? 0 : 1);
#endif
    // Decoders (on any thread) refuse a picture no texture could hold before allocating its pixels.
    GLint maxTextureSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
    setMaxDecodeSide(maxTextureSide);
}

bool GLView::recreateContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    setContextAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window_);
    if (!context) {
        logWarning("window", std::string("cannot create a new GL ES 2 context: ") + SDL_GetError());
        return false;
    }
    context_ = context;
    contextMadeCurrent();
    return true;
}

void GLView::adoptCurrentContext() {
    if (SDL_GLContext current = SDL_GL_GetCurrentContext()) {
        // SDL made this one after the old one was lost, and owns nothing of the old one any more.
        context_ = current;
        contextMadeCurrent();
    }
}

GLView::~GLView() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

bool GLView::refreshSize() {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    if (w < 1 || h < 1) return false;
    if (dw < 1 || dh < 1) dw = w, dh = h;
    const bool changed = w != windowWidth_ || h != windowHeight_ || dw != frameWidth_ || dh != frameHeight_;
    windowWidth_ = w, windowHeight_ = h;
    frameWidth_ = dw, frameHeight_ = dh;
    placeContent();
    return changed;
}

void GLView::setAspectLimits(float narrowest, float widest) {
    narrowest_ = narrowest;
    widest_ = widest;
    placeContent();
}

void GLView::placeContent() {
    content_ = {0, 0, frameWidth_, frameHeight_};
    if (frameWidth_ < 1 || frameHeight_ < 1) return;
    const double aspect = double(frameWidth_) / frameHeight_;
    if (widest_ > 0 && aspect > widest_) {
        content_.width = std::max(1, int(std::lround(frameHeight_ * double(widest_))));
        content_.x = (frameWidth_ - content_.width) / 2;
    } else if (narrowest_ > 0 && aspect < narrowest_) {
        content_.height = std::max(1, int(std::lround(frameWidth_ / double(narrowest_))));
        content_.y = (frameHeight_ - content_.height) / 2;
    }
}

Rect GLView::contentInWindow() const {
    if (frameWidth_ < 1 || frameHeight_ < 1) return {{0, 0}, {float(windowWidth_), float(windowHeight_)}};
    // Window coordinates can be fewer than pixels (a high-density display).
    const float sx = float(windowWidth_) / frameWidth_, sy = float(windowHeight_) / frameHeight_;
    const float top = float(frameHeight_ - content_.y - content_.height);
    return {{content_.x * sx, top * sy}, {content_.width * sx, content_.height * sy}};
}

void GLView::requestWindowSize(int width, int height) {
    if (width > 0 && height > 0) SDL_SetWindowSize(window_, width, height);
}

bool GLView::isFullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void GLView::toggleFullscreen() {
    if (SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logWarning("window", std::string("cannot change full screen: ") + SDL_GetError());
}

void GLView::setIcon(const Image& icon) {
    if (icon.empty() || icon.premultiplied) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(icon.pixels.data()), icon.width, icon.height,
                                           32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logWarning("window", std::string("cannot make the window's icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface); // SDL copies the pixels
    SDL_FreeSurface(surface);
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) design_ = {width, height};
}

void GLView::swapBuffers() {
    SDL_GL_SwapWindow(window_);
}

Image GLView::readPixels() const {
    Image img;
    img.width = drawableWidth();
    img.height = drawableHeight();
    img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // The window is opaque: its alpha is whatever the blending left, so report it as 255.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return flippedVertically(img);
}

} // namespace engine
