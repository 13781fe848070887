#include "harness/engine_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

using namespace engine;

namespace {
bool viewOpened = false;
}

Vec2 designToWindow(Vec2 p) {
    const Size window = Director::instance().getOpenGLView()->getWindowSize();
    const Size world = Director::instance().getVisibleSize();
    return {p.x * window.width / world.width, window.height - p.y * window.height / world.height};
}

void EngineTest::SetUp() {
    Director& d = Director::instance();
    if (!viewOpened) {
        auto view = GLView::create("test", WindowOptions{true, kWindowWidth, kWindowHeight});
        ASSERT_NE(view, nullptr) << "no headless GL context";
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        d.setOpenGLView(std::move(view));
        viewOpened = true;
        // Close the audio device before the program's exit-time checks, so its mixing thread
        // is joined rather than still running while LeakSanitizer scans the process.
        std::atexit([] { Director::instance().audio().shutdown(); });
    }
    d.endAllScenes();
    d.startAnimation();
    startTime_ = d.totalTime(); // the tests of one program share a director and its clock
    FileUtils::instance().setSearchPaths({ZIRVALO_ASSET_DIR});
    traceLines.clear();
    trace::setListener([this](const std::string& line) { traceLines.push_back(line); });
}

void EngineTest::TearDown() {
    trace::setListener(nullptr);
    Director& d = Director::instance();
    d.endAllScenes();
    d.audio().stopAllEffects();
    d.textureCache().removeUnusedTextures();
}

std::vector<std::string> EngineTest::scenesEntered() const {
    std::vector<std::string> names;
    const std::string key = "\"ev\":\"scene\",\"name\":\"";
    for (const auto& line : traceLines)
        if (auto at = line.find(key); at != std::string::npos) {
            const size_t from = at + key.size();
            names.push_back(line.substr(from, line.find('"', from) - from));
        }
    return names;
}

void EngineTest::frames(int n) {
    // Files the image writer has in hand are written within the frame, so a test knows when they are
    // there (a test that wants one in flight holds the writer).
    for (int i = 0; i < n; ++i) {
        director().step(kFrame);
        director().imageWriter().waitIdle();
    }
}

void EngineTest::seconds(double s) {
    frames(static_cast<int>(s / kFrame + 0.5));
}

Image EngineTest::render() {
    director().drawFrame();
    return director().getOpenGLView()->readPixels();
}

Color4B EngineTest::pixelAt(const Image& img, float x, float y) const {
    const Vec2 w = designToWindow({x, y});
    const int px = std::clamp(static_cast<int>(w.x), 0, img.width - 1);
    const int py = std::clamp(static_cast<int>(w.y), 0, img.height - 1);
    const uint8_t* p = &img.pixels[(static_cast<size_t>(py) * img.width + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void EngineTest::touchDown(Vec2 p) {
    director().touchBeganAt(designToWindow(p));
}
void EngineTest::touchMove(Vec2 p) {
    director().touchMovedTo(designToWindow(p));
}
void EngineTest::touchUp(Vec2 p) {
    director().touchEndedAt(designToWindow(p));
}
void EngineTest::tap(Vec2 p) {
    touchDown(p);
    touchUp(p);
}

TexturePtr EngineTest::solidTexture(const std::string& key, int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = c.r, img.pixels[i + 1] = c.g, img.pixels[i + 2] = c.b, img.pixels[i + 3] = c.a;
    }
    return director().textureCache().addImage(img, key);
}

std::string EngineTest::tempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / ("zirvalo-test-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace testing_support
