#include "engine/main_thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "engine/engine.h"
#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

void onAWorker(const std::function<void()>& work) {
    std::thread(work).join();
}

} // namespace

TEST(MainThread, IsTheThreadThatMadeTheDirector) {
    Director::instance();
    EXPECT_TRUE(isMainThread());
    bool onWorker = true;
    onAWorker([&] { onWorker = isMainThread(); });
    EXPECT_FALSE(onWorker);
}

// What the contracts keep to the main thread stops a debug build at once when a worker calls it, with
// the place named; a release build checks nothing.
TEST_F(EngineTest, MainThreadOnlyCallsFromAWorkerStopADebugBuild) {
#if defined(NDEBUG)
    GTEST_SKIP() << "release builds check nothing";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"trace", [] { trace::scene("FromAWorker"); }},
        {"TextureCache::addImage", [] { Director::instance().textureCache().addImage("bg.png"); }},
        {"a scene change", [] { Director::instance().popScene(); }},
        {"Renderer::drawTriangles",
         [] {
             Director::instance().renderer().drawRect({{0, 0}, {1, 1}}, {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(onAWorker(c.call), std::string(c.what) + " called off the main thread");
    }
}
