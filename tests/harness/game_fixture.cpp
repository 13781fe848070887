#include "harness/game_fixture.h"

#include "app/globals.h"

namespace testing_support {

using namespace engine;

void GameTest::SetUp() {
    EngineTest::SetUp();
    resetGlobals();
    I5Height = 80; // what the home screen, always first after launch, leaves for every other scene
    SCALE_RATIO_X = SCALE_RATIO_Y = SCALE_RATIO = 1;
    host = RecordingHost{};
    setHostActivity(&host);
    director().audio().setBackgroundMusicVolume(0.4f);
}

void GameTest::TearDown() {
    EngineTest::TearDown();
    setHostActivity(nullptr);
}

std::string GameTest::shownScene() {
    Scene* s = director().getRunningScene();
    return s ? s->contentName() : "";
}

Vec2 GameTest::centreOf(const Node* node) const {
    const Size s = node->getContentSize();
    return node->convertToWorldSpace({s.width / 2, s.height / 2});
}

void GameTest::tapNode(const Node* node) {
    tap(centreOf(node));
}

double GameTest::runUntilScene(const std::string& name, double limitSeconds) {
    const double start = director().totalTime();
    while (shownScene() != name && director().totalTime() - start < limitSeconds) frames(1);
    return director().totalTime() - start;
}

int GameTest::sounds(const std::string& file) const {
    int n = 0;
    const std::string needle = "\"ev\":\"sound\",\"file\":\"" + file + "\"";
    for (const auto& line : traceLines) n += line.find(needle) != std::string::npos;
    return n;
}

int GameTest::missingAssets() const {
    int n = 0;
    for (const auto& line : traceLines) n += line.find("\"ev\":\"missing\"") != std::string::npos;
    return n;
}

} // namespace testing_support
