// The frame that takes a photo in the final scene, reached as the game reaches it: the camera is tapped
// between frames, and the next frame's step renders the scene into the photo's texture and shows that
// frame from it; then drawing and glFinish. The steady frame it is compared with is BM_SceneFrame/6.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <filesystem>

#include "common/photo.h"
#include "engine/engine.h"
#include "game_view.h"
#include "levels/final/ready_view.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

void settle(Director& d, int frames) {
    for (int i = 0; i < frames; ++i) {
        d.step(1.0 / 60);
        d.drawFrame();
    }
    glFinish();
}

// range(0): 1 reads the whole picture back and waits for the file inside the timed frame, as saving
// on the main thread did; 0 is the game's frame (a strip a frame from the next one on, the file on the
// writer's thread).
void BM_PhotoSaveFrame(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zirvalo-photo-bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FileUtils::instance().setWritablePath(dir.string());
    d.endAllScenes();
    auto scene = makeScene(SceneId::Final);
    auto* view = dynamic_cast<ReadyView*>(scene->getChildren().front().get());
    if (!view) return state.SkipWithError("the final scene is not a ReadyView");
    d.runWithScene(std::move(scene));
    settle(d, 120);
    Photo& photo = *view->photo();
    for (auto _ : state) {
        const Sprite* camera = view->settingsPanel()->cameraButton();
        // The tap comes between frames; the next frame's step takes the photo.
        if (!photo.onCameraTouch(camera->getPosition())) return state.SkipWithError("the camera did not act");
        const auto start = std::chrono::steady_clock::now();
        d.step(1.0 / 60);
        if (state.range(0)) d.imageWriter().waitIdle();
        d.drawFrame();
        glFinish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        d.imageWriter().waitIdle();
        settle(d, 40); // the frame shows the photo
        if (!photo.photo()) return state.SkipWithError("no photo was framed");
        const Vec2 close = photo.photo()->nodeToParentTransform().apply(photo.closeButton()->getPosition());
        photo.onFrameTouch(close);
        settle(d, 40);
        if (photo.isPhotoMode()) return state.SkipWithError("the photo did not close");
    }
    d.endAllScenes();
    FileUtils::instance().setWritablePath("");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PhotoSaveFrame)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
