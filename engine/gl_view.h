// GLView: the window and its GL ES 2 context (SDL), and the design resolution shown in it.
//
// Headless runs use SDL's offscreen video driver over Mesa: a real GL context with no window on screen.
// The window can be resized and made full screen; the design resolution keeps filling it, and touches
// are mapped through the current window size.
//
// The size asked for is only a wish: the platform decides (a phone gives the whole screen, a tiling
// window manager its tile, full screen the display). The frame is the drawable size SDL reports once the
// window exists, and refreshSize() takes every later change; window coordinates, in which touches
// arrive, can differ from the drawable's pixels (high-density displays).
//
// On a window whose shape is beyond the limits the game allows (setAspectLimits: a landscape desktop
// window for a portrait game), the picture keeps the nearest allowed shape in the middle of the frame;
// the rest are bars. Drawing and touches both go through that content rectangle.
//
// The GL context can be lost (a phone under memory pressure, a browser tab) or, here, replaced on
// purpose: recreateContext() drops it and makes a new one, as a device that loses it would.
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

// A rectangle of the drawable in pixels, from its bottom-left corner as GL counts.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct WindowOptions {
    bool headless = false;
    int width = 0, height = 0; // 0: the largest 3:4 size that fits the screen
    bool fullscreen = false;   // full screen on the desktop from the start (always so on Android)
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

    Size getFrameSize() const { return {float(frameWidth_), float(frameHeight_)}; }    // drawable pixels
    Size getWindowSize() const { return {float(windowWidth_), float(windowHeight_)}; } // touch coordinates
    // Reads the window's and the drawable's sizes as SDL has them now; true when either changed. Sizes
    // below 1 (a window being minimised) leave the last ones.
    bool refreshSize();
    // Width-to-height ratios the picture keeps, narrowest and widest; 0 for no limit on that side.
    void setAspectLimits(float narrowest, float widest);
    PixelRect contentPixels() const { return content_; } // where the picture is drawn
    Rect contentInWindow() const;                        // the same in window coordinates, y down
    bool hasBars() const { return content_.width != frameWidth_ || content_.height != frameHeight_; }
    // Asks the window system for this size; refreshSize() then reads what it got.
    void requestWindowSize(int width, int height);
    void toggleFullscreen(); // full screen on the current display, or back to the window
    bool isFullscreen() const;
    void setIcon(const Image& icon); // straight-alpha RGBA; an empty image changes nothing
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    bool hasDesignResolution() const { return design_.width > 0; }
    int drawableWidth() const { return frameWidth_; }
    int drawableHeight() const { return frameHeight_; }
    bool isHeadless() const { return headless_; }

    // Drops the GL context and makes a new one for the same window, current at once. Every GL object
    // of the old one is gone: the caller restores what it needs. False (with a warning) when no new
    // context could be made.
    bool recreateContext();
    // The platform replaced the context itself (it is current now): take it as ours.
    void adoptCurrentContext();

    void swapBuffers();
    Image readPixels() const; // the back buffer as drawn, straight alpha, top row first
    SDL_Window* sdlWindow() const { return window_; }

  private:
    GLView() = default;
    void contextMadeCurrent(); // current, swap interval, limits read again
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    float narrowest_ = 0, widest_ = 0;
    PixelRect content_;
    void placeContent();
    Size design_;
    bool headless_ = false;
};

} // namespace engine
