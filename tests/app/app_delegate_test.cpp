// The delegate's launch steps in process, on screens of several pixel sizes: the pixel factors are read
// from the screen before the design size applies, the design space is the same on every screen, and
// background and foreground only stop and restart the frame loop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/app_delegate.h"
#include "app/globals.h"
#include "engine/engine.h"
#include "shell/loading_screen.h"

using namespace engine;

namespace {

// A headless window of `width` x `height` pixels made by the host, then the delegate's launch.
bool launchOn(int width, int height, AppDelegate& app, std::vector<std::string>& trace,
              bool fullscreen = false) {
    FileUtils::instance().setSearchPaths({ZIRVALO_ASSET_DIR});
    trace::setListener([&trace](const std::string& line) { trace.push_back(line); });
    resetGlobals();
    app.initGLContextAttrs();
    auto view = GLView::create("test", WindowOptions{true, width, height, fullscreen});
    if (!view) return false;
    Director::instance().setOpenGLView(std::move(view));
    return app.applicationDidFinishLaunching();
}

int count(const std::vector<std::string>& trace, const std::string& needle) {
    int n = 0;
    for (const auto& line : trace) n += line.find(needle) != std::string::npos;
    return n;
}

} // namespace

TEST(AppDelegate, PixelFactorsComeFromTheScreenAndTheDesignSpaceFromTheGame) {
    const struct {
        int width, height;
        float x, y, mean;
    } cases[] = {
        {768, 1024, 1.0f, 1.0f, 1.0f},
        {1080, 1920, 1.40625f, 1.875f, 1.640625f},
        {384, 512, 0.5f, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::string> trace;
        AppDelegate app;
        ASSERT_TRUE(launchOn(c.width, c.height, app, trace));
        Director& d = Director::instance();
        EXPECT_FLOAT_EQ(SCALE_RATIO_X, c.x);
        EXPECT_FLOAT_EQ(SCALE_RATIO_Y, c.y);
        EXPECT_FLOAT_EQ(SCALE_RATIO, c.mean);
        EXPECT_EQ(d.getVisibleSize().width, 768);
        EXPECT_EQ(d.getVisibleSize().height, 1024);
        EXPECT_DOUBLE_EQ(d.getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(d.isDisplayStats());
        EXPECT_EQ(d.audio().currentMusic(), "SouthIndianMusic.mp3");
        EXPECT_FLOAT_EQ(d.audio().getBackgroundMusicVolume(), 0.4f);
        ASSERT_NE(d.getRunningScene(), nullptr);
        EXPECT_STREQ(d.getRunningScene()->contentName(), "LoadingScreen");
        trace::setListener(nullptr);
        Director::destroy();
    }
}

// A phone gives the whole screen whatever size was asked; here full screen on SDL's offscreen display
// (1024 x 768) stands in for it. The factors, the drawing and the touches follow what was given: on
// this landscape display the 3:4 part of it that a desktop window keeps, 576 x 768 from x 224.
TEST(AppDelegate, PixelFactorsComeFromTheSizeThePlatformGaveNotTheSizeAsked) {
    std::vector<std::string> trace;
    AppDelegate app;
    ASSERT_TRUE(launchOn(600, 800, app, trace, true));
    Director& d = Director::instance();
    const Size frame = d.getOpenGLView()->getFrameSize();
    ASSERT_NE(frame.width, 600) << "the platform gave the size asked: nothing is tested";
    EXPECT_EQ(frame.width, 1024);
    EXPECT_EQ(frame.height, 768);
    EXPECT_FLOAT_EQ(SCALE_RATIO_X, 0.75f);
    EXPECT_FLOAT_EQ(SCALE_RATIO_Y, 0.75f);
    EXPECT_FLOAT_EQ(SCALE_RATIO, 0.75f);
    // A touch at the picture's far corner is the design space's far corner.
    const Vec2 corner = d.windowToWorld({224 + 576, 0});
    EXPECT_FLOAT_EQ(corner.x, 768);
    EXPECT_FLOAT_EQ(corner.y, 1024);
    trace::setListener(nullptr);
    Director::destroy();
}

TEST(AppDelegate, BackgroundAndForegroundOnlyStopAndRestartTheFrameLoop) {
    std::vector<std::string> trace;
    AppDelegate app;
    ASSERT_TRUE(launchOn(768, 1024, app, trace));
    Director& d = Director::instance();
    auto* loading = dynamic_cast<LoadingScreen*>(d.getRunningScene()->getChildren().front().get());
    ASSERT_NE(loading, nullptr);
    for (int i = 0; i < 60; ++i) d.step(1.0 / 60);
    const float at = loading->getPercentage();
    ASSERT_GT(at, 0);

    app.applicationDidEnterBackground();
    for (int i = 0; i < 600; ++i) d.step(1.0 / 60);
    EXPECT_EQ(loading->getPercentage(), at) << "frozen while in the background";
    app.applicationWillEnterForeground();
    for (int i = 0; i < 30; ++i) d.step(1.0 / 60);
    EXPECT_GT(loading->getPercentage(), at);
    EXPECT_LT(loading->getPercentage(), at + 9) << "resumed where it was, not caught up";

    EXPECT_EQ(count(trace, "\"ev\":\"music\""), 1) << "the music is not restarted";
    EXPECT_EQ(count(trace, "\"ev\":\"volume\""), 1) << "nor its volume changed";
    EXPECT_FLOAT_EQ(d.audio().getBackgroundMusicVolume(), 0.4f);
    trace::setListener(nullptr);
    Director::destroy();
}

TEST(AppDelegate, WithoutAHostWindowItOpensOneNamedForTheGameThatCanBeResizedAndMadeFullScreen) {
    FileUtils::instance().setSearchPaths({ZIRVALO_ASSET_DIR});
    resetGlobals();
    const WindowOptions saved = GLView::defaultWindowOptions();
    GLView::setDefaultWindowOptions(WindowOptions{true, 300, 400});
    AppDelegate app;
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    GLView* view = Director::instance().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(view->sdlWindow()), "Zirvalo");
    const Uint32 flags = SDL_GetWindowFlags(view->sdlWindow());
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    int minW = 0, minH = 0, maxW = 0, maxH = 0;
    SDL_GetWindowMinimumSize(view->sdlWindow(), &minW, &minH);
    SDL_GetWindowMaximumSize(view->sdlWindow(), &maxW, &maxH);
    EXPECT_LT(minW, 300);
    EXPECT_LT(minH, 400);
    EXPECT_TRUE(maxW == 0 || maxW > 300) << "no maximum at the start size";
    view->toggleFullscreen(); // F11 or Alt+Enter
    EXPECT_TRUE(view->isFullscreen());
    view->toggleFullscreen();
    EXPECT_FALSE(view->isFullscreen());
    GLView::setDefaultWindowOptions(saved);
    Director::destroy();
}

TEST(AppDelegate, LaunchRemovesPhotosAKilledWriteLeftHalfDoneAndNothingElse) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zirvalo-partial-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<std::string> partial = {"screenshot3.png.tmp", "screenshot12.png.tmp"};
    const std::vector<std::string> kept = {"screenshot2.png",          "screenshot.png.tmp",
                                           "screenshotA.png.tmp",      "notes.png.tmp",
                                           "screenshot4.png.tmp.keep", "myscreenshot5.png.tmp"};
    for (const auto& name : partial) std::ofstream(dir / name) << "half a PNG";
    for (const auto& name : kept) std::ofstream(dir / name) << "not ours to remove";
    fs::create_directory(dir / "screenshot7.png.tmp"); // a directory is no partial photo either
    FileUtils::instance().setWritablePath(dir.string());

    std::vector<std::string> trace;
    AppDelegate app;
    ASSERT_TRUE(launchOn(768, 1024, app, trace));
    for (const auto& name : partial) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / "screenshot7.png.tmp"));
    trace::setListener(nullptr);
    Director::destroy();
    FileUtils::instance().setWritablePath("");
    fs::remove_all(dir);
}
