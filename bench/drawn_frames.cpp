#include "drawn_frames.h"

#include "engine/engine.h"

using namespace engine;

int timeDrawnFrames(benchmark::State& state) {
    Director& d = Director::instance();
    int calls = 0;
    for (auto _ : state) {
        d.renderer().resetStats();
        d.step(1.0 / 60);
        d.drawFrame();
        calls = d.renderer().drawCalls();
        d.getOpenGLView()->readPixels();
    }
    return calls;
}
