// GLView: the window and its GL ES 2 context (SDL), and the design resolution shown in it.
//
// Headless runs use SDL's offscreen video driver over Mesa: a real GL context with no window on screen.
// The window can be resized and made full screen; the design resolution keeps filling it, and touches
// are mapped through the current frame size.
#pragma once

#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/math.h"

struct SDL_Window;

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// How the design resolution fills the window. ExactFit stretches each axis on its own: no borders, no
// cropping, the picture distorted when the window's aspect ratio differs.
enum class ResolutionPolicy { ExactFit };

struct WindowOptions {
    bool headless = false;
    int width = 0, height = 0; // 0: the largest 3:4 size that fits the screen
};

class GLView {
  public:
    static void setGLContextAttrs(const GLContextAttrs& attrs);
    static void setDefaultWindowOptions(const WindowOptions& options); // from the command line
    static const WindowOptions& defaultWindowOptions();
    // Opens a window (or an offscreen surface) with a GL ES 2 context; null with a warning on failure.
    static std::unique_ptr<GLView> create(const std::string& title);
    static std::unique_ptr<GLView> create(const std::string& title, const WindowOptions& options);
    ~GLView();

    Size getFrameSize() const { return {float(width_), float(height_)}; } // window pixels
    // The window now has this size (its resize event); a size below 1 is ignored.
    void setFrameSize(int width, int height);
    // Asks the window system for this size; the resize event then reports what it got.
    void requestWindowSize(int width, int height);
    void toggleFullscreen(); // full screen on the current display, or back to the window
    bool isFullscreen() const;
    void setIcon(const Image& icon); // straight-alpha RGBA; an empty image changes nothing
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    bool hasDesignResolution() const { return design_.width > 0; }
    int drawableWidth() const;
    int drawableHeight() const;
    bool isHeadless() const { return headless_; }

    void swapBuffers();
    Image readPixels() const; // the back buffer as drawn, straight alpha, top row first
    SDL_Window* sdlWindow() const { return window_; }

  private:
    GLView() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    Size design_;
    bool headless_ = false;
};

} // namespace engine
