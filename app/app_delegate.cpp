#include "app/app_delegate.h"

#include "app/globals.h"
#include "app/partial_photos.h"
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "shell/loading_screen.h"

using namespace engine;

namespace {
constexpr const char* kBackgroundMusic = "SouthIndianMusic.mp3";
constexpr const char* kWindowTitle = "Zirvalo";
constexpr const char* kWindowIcon = "zirvalo_icon.png";
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
// The shapes the picture stretches over on phones, from a tall 9:20 to the design's 3:4. A desktop
// window beyond them (landscape, full screen on a monitor) keeps the nearest one, with bars beside it.
constexpr float kNarrowestAspect = 9.0f / 20, kWidestAspect = 3.0f / 4;
#endif
} // namespace

void AppDelegate::initGLContextAttrs() {
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    removePartialPhotos();
    Director& director = Director::instance();
    // 1. The window: the host's, or one of our own, with the game's name and icon.
    if (!director.getOpenGLView()) {
        auto view = GLView::create(kWindowTitle);
        if (!view) return false;
        if (const auto icon = FileUtils::instance().readBytes(kWindowIcon))
            view->setIcon(decodeImage(icon->data(), icon->size(), kWindowIcon));
        director.setOpenGLView(std::move(view));
    }
    GLView& view = *director.getOpenGLView();
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    view.setAspectLimits(kNarrowestAspect, kWidestAspect);
#endif
    // 2, 3. No statistics overlay; 60 frames a second.
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    // 4. The background music; MUSIC is 1 at every start, so music and switch agree.
    director.audio().playBackgroundMusic(kBackgroundMusic, true);
    director.audio().setBackgroundMusicVolume(kMusicVolume);
    // 5. The screen in pixels, before the design size applies (on the desktop the part of the window the
    // picture keeps).
    const Size screen = director.getVisibleSize();
    // 6. The design space stretched over the whole screen, each axis on its own.
    view.setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::ExactFit);
    // 7. Pixels per design unit, for the sprite factory.
    SCALE_RATIO_X = screen.width / kDesignWidth;
    SCALE_RATIO_Y = screen.height * 0.0009765625f;
    SCALE_RATIO = (SCALE_RATIO_X + SCALE_RATIO_Y) * 0.5f;
    // 8. The loading screen first.
    director.runWithScene(LoadingScreen::createScene());
    return true;
}

// Only the frame loop stops and starts: the music and every scene's state are left as they are.
void AppDelegate::applicationDidEnterBackground() {
    Director::instance().stopAnimation();
}
void AppDelegate::applicationWillEnterForeground() {
    Director::instance().startAnimation();
}
