// Frame cost of the renderer and the paint-layer stamp, with a real headless GL context (Mesa).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "drawn_frames.h"
#include "engine/engine.h"
#include "engine/gl_resource.h"

using namespace engine;

namespace {

// Opens the offscreen window once for the whole benchmark run.
bool ensureView() {
    static bool ok = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        auto view = GLView::create("bench", WindowOptions{true, 768, 1024});
        if (!view) return false;
        view->setDesignResolutionSize(768, 1024, ResolutionPolicy::ExactFit);
        Director::instance().setOpenGLView(std::move(view));
        return true;
    }();
    return ok;
}

TexturePtr solid(const std::string& key, int size, uint8_t shade) {
    Image img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<size_t>(size) * size * 4, shade);
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return Director::instance().textureCache().addImage(img, key);
}

// 500 sprites from 10 textures, as a busy dress-up scene would hold: the sprites of one texture are
// added together, so the batcher can join them. Shown as the running scene.
void showSpriteScene(bool rotating) {
    Director& d = Director::instance();
    d.endAllScenes();
    auto scene = Scene::create();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    for (int t = 0; t < 10; ++t) {
        TexturePtr tex = solid("bench" + std::to_string(t), 64, static_cast<uint8_t>(20 * t));
        for (int i = 0; i < 50; ++i) {
            Sprite* s = layer->addChild(Sprite::createWithTexture(tex));
            s->setPosition(static_cast<float>((i * 37 + t * 11) % 768),
                           static_cast<float>((i * 53 + t * 29) % 1024));
            if (!rotating) continue;
            s->setRotation(static_cast<float>(i * 7));
            s->runAction(repeatForever(rotateBy(2.0, 360)));
        }
    }
    d.runWithScene(std::move(scene));
}

// A whole frame: actions, drawing, and a read-back that waits until the rasteriser has really drawn it.
void BM_Frame500SpritesFrom10Textures(benchmark::State& state) {
    if (!ensureView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    showSpriteScene(true);
    state.counters["draw_calls"] = timeDrawnFrames(state);
    d.endAllScenes();
}
BENCHMARK(BM_Frame500SpritesFrom10Textures)->Unit(benchmark::kMillisecond);

// The same scene without the read-back: what the CPU spends building and submitting a frame.
void BM_Frame500SpritesSubmitOnly(benchmark::State& state) {
    if (!ensureView()) return state.SkipWithError("no GL context");
    Director& d = Director::instance();
    showSpriteScene(false);
    for (auto _ : state) {
        d.step(1.0 / 60);
        d.drawFrame();
        d.renderer().flush();
    }
    d.endAllScenes();
}
BENCHMARK(BM_Frame500SpritesSubmitOnly)->Unit(benchmark::kMillisecond);

// Stamps of a 64 x 64 brush into a full-screen paint texture, as every finger move does. `kept`: with
// the copy kept for a loss that gives no warning, as the web build keeps it; `whole`: the whole picture
// marked drawn over each time (a clear), so that the copy reads all of it back.
void stampInto(benchmark::State& state, bool kept, bool whole) {
    if (!ensureView()) return state.SkipWithError("no GL context");
    glcontext::setLossUnwarned(kept);
    auto rt = RenderTexture::create(768, 1024);
    rt->beginWithClear(1, 1, 1, 1);
    rt->end();
    glcontext::copyDrawn();
    auto brush = Sprite::createWithTexture(solid("bench_brush", 64, 255));
    brush->setBlendFunc({0, 0x0303});
    float x = 0;
    for (auto _ : state) {
        brush->setPosition(x, 512);
        x = x > 768 ? 0 : x + 3;
        rt->begin();
        if (whole) rt->clear(1, 1, 1, 1);
        rt->drawNode(*brush);
        rt->end();
        glcontext::copyDrawn(); // nothing unless kept
    }
    rt->readPixels(); // make sure the stamps were really executed
    glcontext::setLossUnwarned(false);
}

void BM_RenderTextureStamp(benchmark::State& state) {
    stampInto(state, false, false);
}
BENCHMARK(BM_RenderTextureStamp)->Unit(benchmark::kMicrosecond);

// With the argument 0 the stamp's box is read back (what the engine does), with 1 the whole picture
// (what a copy that ignored where the frame drew would cost). Both wait for the rasteriser to draw the
// stamp.
void BM_RenderTextureStampKept(benchmark::State& state) {
    stampInto(state, true, state.range(0) == 1);
}
BENCHMARK(BM_RenderTextureStampKept)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
