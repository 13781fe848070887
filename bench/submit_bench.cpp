// The GL-side cost of submitting one captured frame of the makeup scene: through the engine's renderer,
// and through a raw loop that draws the same triangles sorted by texture with a 20-byte vertex, one
// program and one upload. Only the submission is timed; glFinish before and after each iteration keeps
// the rasteriser's work out (run with LP_NUM_THREADS=0 to have llvmpipe draw on the calling thread).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "engine/engine.h"
#include "game_view.h"
#include "shell/scene_registry.h"

using namespace engine;

namespace {

// The draws of one settled frame of the makeup scene, as the renderer was handed them. The scene is
// kept running, so the textures and program states the draws name stay alive.
const std::vector<RecordedDraw>& makeupFrame() {
    static std::vector<RecordedDraw> draws = [] {
        std::vector<RecordedDraw> captured;
        Director& d = Director::instance();
        d.endAllScenes();
        d.runWithScene(makeScene(SceneId::Makeup));
        for (int i = 0; i < 120; ++i) d.step(1.0 / 60);
        d.renderer().setRecorder(&captured);
        d.drawFrame();
        d.renderer().setRecorder(nullptr);
        return captured;
    }();
    return draws;
}

template <class Submit> void timeSubmission(benchmark::State& state, Submit submit) {
    for (auto _ : state) {
        glFinish();
        const auto start = std::chrono::steady_clock::now();
        submit();
        const auto end = std::chrono::steady_clock::now();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void BM_MakeupFrameSubmitRenderer(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    const std::vector<RecordedDraw>& draws = makeupFrame();
    Director& d = Director::instance();
    Renderer& r = d.renderer();
    GLView* view = d.getOpenGLView();
    size_t quads = 0;
    for (const RecordedDraw& draw : draws) quads += draw.indices.size() / 6;
    for (auto _ : state) {
        r.beginFrame(view->drawableWidth(), view->drawableHeight(), d.getVisibleSize()); // clears: untimed
        glFinish();
        r.resetStats();
        const auto start = std::chrono::steady_clock::now();
        for (const RecordedDraw& draw : draws)
            r.drawTriangles(draw.texture, draw.blend, draw.state, draw.vertices.data(), draw.vertices.size(),
                            draw.indices.data(), draw.indices.size());
        r.endFrame();
        const auto end = std::chrono::steady_clock::now();
        glFinish();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["quads_handed"] = static_cast<double>(quads);
    state.counters["draw_calls"] = r.drawCalls();
}
// Each iteration rasterises the whole frame untimed: a fixed count keeps the run short.
BENCHMARK(BM_MakeupFrameSubmitRenderer)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// The floor: every triangle of the frame that lands on the screen, grouped by texture (draw order
// ignored), colour transforms left out, one buffer upload and one draw call per texture.
void BM_MakeupFrameSubmitRawSorted(benchmark::State& state) {
    if (!openGameView()) return state.SkipWithError("no GL context");
    struct RawVertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
    };
    static_assert(sizeof(RawVertex) == 20);
    std::map<unsigned, std::vector<uint16_t>> byTexture;
    std::vector<RawVertex> vertices;
    const Size world = Director::instance().getVisibleSize();
    for (const RecordedDraw& draw : makeupFrame()) {
        // Only what lands on the screen: the renderer drops the rest (parked tools, panels off screen).
        float x0 = draw.vertices[0].x, x1 = x0, y0 = draw.vertices[0].y, y1 = y0;
        for (const Vertex& v : draw.vertices)
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        if (!(x1 > 0 && x0 < world.width && y1 > 0 && y0 < world.height)) continue;
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const Vertex& v : draw.vertices) {
            const Texture& t = *draw.texture;
            vertices.push_back({v.x, v.y, t.isTrimmed() ? t.keptU(v.u) : v.u,
                                t.isTrimmed() ? t.keptV(v.v) : v.v, v.r, v.g, v.b, v.a});
        }
        auto& indices = byTexture[draw.texture->glName()];
        for (uint16_t i : draw.indices) indices.push_back(static_cast<uint16_t>(base + i));
    }
    std::vector<uint16_t> indices;
    struct Group {
        unsigned texture;
        size_t first, count;
    };
    std::vector<Group> groups;
    for (const auto& [texture, list] : byTexture) {
        groups.push_back({texture, indices.size(), list.size()});
        indices.insert(indices.end(), list.begin(), list.end());
    }
    const ProgramPtr program =
        Program::fromSource("attribute vec2 a_position;\nattribute vec4 a_color;\nattribute vec2 "
                            "a_texCoord;\nuniform mat4 u_mvp;\n"
                            "varying vec4 v_color;\nvarying vec2 v_texCoord;\nvoid main() {\n"
                            "    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);\n    v_color = a_color;\n"
                            "    v_texCoord = a_texCoord;\n}\n",
                            "precision mediump float;\nuniform sampler2D u_texture;\nvarying vec4 v_color;\n"
                            "varying vec2 v_texCoord;\nvoid main() { gl_FragColor = v_color * "
                            "texture2D(u_texture, v_texCoord); }\n",
                            "raw");
    if (!program) return state.SkipWithError("the raw program does not build");
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    const float mvp[16] = {2 / world.width, 0, 0, 0, 0, 2 / world.height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    timeSubmission(state, [&] {
        glUseProgram(program->glName());
        glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, mvp);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(RawVertex)),
                     vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                     indices.data(), GL_STREAM_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        for (GLuint a = 3; a < 8; ++a) glDisableVertexAttribArray(a);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), at(offsetof(RawVertex, x)));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(RawVertex), at(offsetof(RawVertex, r)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(RawVertex), at(offsetof(RawVertex, u)));
        glActiveTexture(GL_TEXTURE0);
        for (const Group& g : groups) {
            glBindTexture(GL_TEXTURE_2D, g.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(g.count), GL_UNSIGNED_SHORT,
                           at(g.first * sizeof(uint16_t)));
        }
    });
    glDeleteBuffers(2, buffers);
    state.counters["quads"] = static_cast<double>(indices.size() / 6);
    state.counters["draw_calls"] = static_cast<double>(groups.size());
}
BENCHMARK(BM_MakeupFrameSubmitRawSorted)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace
