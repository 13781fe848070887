// The frame that builds a scene: with nothing prepared, after the level screen's half second of
// preparation, and after a loading screen (everything prepared). Headless over Mesa; each timed frame
// ends with glFinish, so the rasteriser's work is in it.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "engine/engine.h"
#include "game_view.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

// Frames of 1/60 s in real time, as the preparation sees them while a screen waits.
void playFrames(Director& d, int frames) {
    for (int i = 0; i < frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        d.step(1.0 / 60);
        d.drawFrame();
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
}

enum Preparation { None = 0, LevelScreenWait = 1, LoadingScreen = 2 };

// Cell 2 of every catalogue, as a player who went through the levels may have chosen.
void chooseALook() {
    for (int* selector : {&EYEBROWNO, &BLUSHERNO, &EYESHADOWNO, &MASKARA, &LIPSNO, &EYEBALLNO, &HAIRNO,
                          &EARRINGNO, &NECKLESSNO, &NoseRingNO, &BINDINO, &DRESSNO, &GROOMDRESSNO, &TurbanNO})
        *selector = 2;
}

// range(0): LevelNo; range(1): Preparation; range(2): 1 with a chosen look, 0 with the starting one. Times
// the frame in which the scene is created and first drawn, as the level or loading screen's step does it.
void BM_SceneBuildFrame(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    const auto level = static_cast<SceneId>(state.range(0));
    const auto preparation = static_cast<Preparation>(state.range(1));
    if (state.range(2)) chooseALook();
    int decodes = 0;
    for (auto _ : state) {
        d.endAllScenes();
        d.textureCache().removeAll();
        d.runWithScene(Scene::create());
        if (preparation != None) {
            prepareScene(level);
            if (preparation == LevelScreenWait)
                playFrames(d, 30);
            else
                while (d.textureCache().preparing()) playFrames(d, 1);
        }
        glFinish();
        const int before = d.textureCache().mainThreadDecodes();
        const auto start = std::chrono::steady_clock::now();
        d.replaceScene(makeScene(level), Fade{1.0});
        d.step(1.0 / 60);
        d.drawFrame();
        glFinish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        decodes = d.textureCache().mainThreadDecodes() - before;
    }
    state.counters["main_thread_decodes"] = decodes;
    d.endAllScenes();
    d.textureCache().removeAll();
    resetGlobals(); // the starting look again
}
std::vector<int64_t> levelNos(const std::vector<SceneId>& ids) {
    std::vector<int64_t> numbers;
    for (SceneId id : ids) numbers.push_back(levelNoOf(id));
    return numbers;
}
std::vector<int64_t> everyScene() {
    std::vector<int64_t> numbers;
    for (int i = 0; i < kSceneCount; ++i) numbers.push_back(i);
    return numbers;
}

BENCHMARK(BM_SceneBuildFrame)
    ->ArgsProduct({everyScene(), {None, LoadingScreen}, {0}})
    ->ArgsProduct({levelNos(levelScreenScenes()), {LevelScreenWait}, {0}})
    ->ArgsProduct({levelNos({SceneId::BrideDressup, SceneId::Final}), {LoadingScreen}, {1}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
