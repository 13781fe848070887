// The frame that takes a photo in the final scene: render without the controls, read back, hand the
// file to the image writer, update and draw, glFinish. The steady frame it is compared with is
// BM_SceneFrame/6.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>

#include "common/photo.h"
#include "engine/engine.h"
#include "game_view.h"
#include "levels/final/ready_view.h"
#include "shell/scene_routes.h"

using namespace engine;

namespace {

void BM_PhotoSaveFrame(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zirvalo-photo-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FileUtils::instance().setWritablePath(dir.string());
    d.endAllScenes();
    auto scene = createSceneForLevel(6);
    auto* view = dynamic_cast<ReadyView*>(scene->getChildren().front().get());
    if (!view) return state.SkipWithError("the final scene is not a ReadyView");
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 120; ++i) d.step(1.0 / 60);
    for (auto _ : state) {
        d.drawFrame();
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        view->photo()->createScreenshot(0);
        if (state.range(0)) d.imageWriter().waitIdle(); // as when the frame itself encoded and wrote
        d.step(1.0 / 60);
        d.drawFrame();
        glFinish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        d.imageWriter().waitIdle();
        for (int i = 0; i < 40; ++i) d.step(1.0 / 60); // the frame shows the photo
    }
    d.endAllScenes();
    FileUtils::instance().setWritablePath("");
    std::filesystem::remove_all(dir);
}
// range(0): 1 waits for the file inside the timed frame, as saving on the main thread did.
BENCHMARK(BM_PhotoSaveFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
