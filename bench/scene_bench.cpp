// Frame cost of the game's own scenes with the stand-in asset pack, headless over Mesa.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/globals.h"
#include "drawn_frames.h"
#include "engine/engine.h"
#include "game_view.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

// One frame (update and draw, waiting for the rasteriser) of the scene LevelNo `state.range(0)` opens,
// after it has settled for two seconds.
void BM_SceneFrame(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    d.endAllScenes();
    d.textureCache().removeUnusedTextures(); // count only this scene's pictures
    auto scene = makeScene(static_cast<SceneId>(state.range(0)));
    if (!scene) return state.SkipWithError("scene not in the game");
    state.SetLabel(scene->getChildren().empty() ? "" : scene->getChildren().front()->className());
    d.runWithScene(std::move(scene));
    for (int i = 0; i < 120; ++i) d.step(1.0 / 60);
    state.counters["draw_calls"] = timeDrawnFrames(state);
    const char* names[] = {"brk_units", "brk_blend", "brk_program", "brk_target",
                           "brk_clip",  "brk_fill",  "brk_vertices"};
    for (size_t b = 0; b < static_cast<size_t>(BatchBreak::Count); ++b)
        state.counters[names[b]] = d.renderer().batchBreaks(static_cast<BatchBreak>(b));
    state.counters["texture_MB"] = static_cast<double>(d.textureCache().bytesHeld()) / (1 << 20);
    state.counters["textures"] = static_cast<double>(d.textureCache().count()); // one page each: no atlases
    d.endAllScenes();
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, kSceneCount - 1)->Unit(benchmark::kMillisecond);

} // namespace
