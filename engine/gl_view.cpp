#include "engine/gl_view.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log.h"

namespace engine {

namespace {
// Small enough for any screen, large enough that the buttons stay tappable.
constexpr int kMinimumWidth = 240, kMinimumHeight = 320;
GLContextAttrs contextAttrs;
WindowOptions defaultOptions;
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
        logWarning("window", std::string("cannot start SDL video: ") + SDL_GetError());
        return nullptr;
    }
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
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
#if defined(__EMSCRIPTEN__)
    // The page sizes the canvas; it has the screen's pixels unless a size in pixels was asked for.
    if (options.width <= 0 || options.height <= 0) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        logWarning("window", std::string("cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        logWarning("window", std::string("cannot create a GL ES 2 context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_SetWindowMinimumSize(window, std::min(w, kMinimumWidth), std::min(h, kMinimumHeight));
    SDL_GL_SetSwapInterval(options.headless ? 0 : 1);
    // Decoders (on any thread) refuse a picture no texture could hold before allocating its pixels.
    GLint maxTextureSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
    setMaxDecodeSide(maxTextureSide);
    auto view = std::unique_ptr<GLView>(new GLView());
    view->window_ = window;
    view->context_ = context;
    view->width_ = w;
    view->height_ = h;
    view->headless_ = options.headless;
    return view;
}

GLView::~GLView() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

void GLView::setFrameSize(int width, int height) {
    if (width < 1 || height < 1) return;
    width_ = width;
    height_ = height;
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

int GLView::drawableWidth() const {
    int w = width_, h = height_;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w > 0 ? w : width_;
}

int GLView::drawableHeight() const {
    int w = width_, h = height_;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h > 0 ? h : height_;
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
