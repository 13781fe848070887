// Renderer: batches textured, coloured triangles and draws them with GL ES 2.
//
// Everything drawn goes through drawTriangles (quads and rectangles are two triangles of it). Consecutive
// draws with the same blend function and the standard program go out in one draw call even when their
// textures differ: up to eight textures are bound to texture units at once and each vertex says which
// one it samples. A node with its own program state (a custom program or per-draw uniforms) gets a
// batch of its own texture and state; a draw whose state only carries a colour transform batches like any
// other. Draw order is never changed, only consecutive draws are merged.
// Every fragment of a batch reads each of its textures once, so a batch takes another texture only
// while the extra reads stay below what a draw call costs; large pictures mostly get batches of their own.
// A draw that falls wholly outside the target or the clip is dropped; a clip only breaks a batch when
// something is drawn inside it.
//
// Vertices and indices live in buffer objects; program, uniforms, texture bindings, blend function and
// attribute layout are set only when they change.
//
// Colours are premultiplied; the default blend is (one, one minus source alpha). Drawing can target the
// window or a render texture (a stack of targets, each with its own size and projection).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/gl_program.h"
#include "engine/math.h"
#include "engine/texture.h"

namespace engine {

struct BlendFunc {
    uint32_t src = 1;      // GL_ONE
    uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
    bool operator==(const BlendFunc&) const = default;
};

// One corner of a triangle: position in world units, premultiplied colour, texture coordinates over the
// whole picture (0 to 1, v from the top row; the renderer maps them onto the part a trimmed texture keeps).
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

// Why a batch was sent before the next draw could join it.
enum class BatchBreak {
    TextureUnitsFull, // a ninth texture
    Blend,            // another blend function
    Program,          // a custom program or per-draw uniforms, or leaving one
    Target,           // render target pushed or popped, or an explicit flush
    Clip,             // another clip rectangle
    FillCost,         // another texture would cost more extra texture reads than a draw call saves
    VertexLimit,      // 65536 vertices, the most a 16-bit index reaches
    Count
};

class Renderer {
  public:
    static constexpr size_t kMaxBatchVertices = 65536;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts drawing a frame into the window's framebuffer, showing the world rectangle (0, 0) ..
    // `worldSize` over the `pixelWidth` x `pixelHeight` pixels from (`pixelX`, `pixelY`) (from the
    // bottom left; the whole framebuffer unless the picture is kept to a part of it); clears the whole
    // framebuffer to black.
    void beginFrame(int pixelWidth, int pixelHeight, Size worldSize, int pixelX = 0, int pixelY = 0);
    void endFrame();

    // A textured, coloured triangle list: every three of `indices` (each below `vertexCount`) make one
    // triangle over `vertices`. A list with a bad index, a count not a multiple of three or more vertices
    // than one batch holds is dropped whole. No texture: nothing is drawn.
    void drawTriangles(const Texture* texture, BlendFunc blend, const ProgramState* state,
                       const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                       size_t indexCount);
    // Quads: corners in order bottom-left, bottom-right, top-left, top-right, in world units.
    void drawQuad(const Texture* texture, BlendFunc blend, const ProgramState* state, const Vertex quad[4]);
    void drawRect(const Rect& world, Color4B premultipliedColor); // a plain coloured rectangle
    void flush();

    // Render targets: drawing goes to `framebuffer` of `width` x `height` pixels showing world (0,0)..(w,h).
    void pushTarget(unsigned framebuffer, int width, int height);
    void popTarget();

    // Clip to a rectangle in the current target's world units (scroll lists); nested clips intersect.
    void pushClip(const Rect& world);
    void popClip();

    // The GL context was lost and its owners have forgotten their names: forget every buffer, program
    // and binding; they are made again as the next draws need them.
    void contextLost();

    int drawCalls() const { return drawCalls_; }
    // Batches sent early, by cause, since the last resetStats (the last batch of a frame is not a break).
    int batchBreaks(BatchBreak why) const { return breaks_[static_cast<size_t>(why)]; }
    void resetStats();
    const Texture* whiteTexture();

  private:
    struct Target {
        unsigned framebuffer;
        int width, height;
        Size world;
        int x = 0, y = 0; // where the target's pixels start in its framebuffer
    };
    struct BatchVertex {
        float x, y;
        uint8_t r, g, b, a;
        float u, v;
        float unit;                       // texture unit of the batch this vertex samples
        std::array<float, 9> colorMatrix; // the draw's colour transform, or the identity
        float colorAlpha;
    };
    static constexpr size_t kMaxUnits = 8;

    struct Scissor {
        bool on = false;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Scissor&) const = default;
    };
    void applyTarget(const Target& t);
    Scissor currentScissor() const;
    void applyScissor(const Scissor& s);
    void flushFor(BatchBreak why);
    void send();
    void forgetGlState();
    const ProgramPtr& batchProgram(size_t units, bool transforms); // null when it cannot be built
    void useProgram(const ProgramPtr& program);
    void bindTexture(size_t unit, unsigned glName);
    void setBlend(BlendFunc blend);
    void bindBuffers();

    std::vector<BatchVertex> vertices_;
    std::vector<uint16_t> indices_;
    // The batch being gathered: its textures (GL names, by unit), blend and custom program state.
    std::array<unsigned, kMaxUnits> batchTextures_{};
    size_t batchUnits_ = 0;
    BlendFunc blend_;
    const ProgramState* state_ = nullptr;
    bool batchTransforms_ = false; // a draw of the batch has a colour transform
    Scissor scissor_;
    double batchArea_ = 0; // pixels the batch's draws cover (by their bounding boxes)

    // Programs for batches sampling 1, 2, 4 or 8 textures (a fragment samples only as many as needed),
    // without and with colour transforms (a batch without one does not pay for the matrix).
    std::array<std::array<ProgramPtr, 4>, 2> batchPrograms_;
    std::array<std::array<bool, 4>, 2> batchProgramFailed_{}; // warned once, not compiled again
    size_t unitLimit_ = 0; // texture units the fragment stage has, at most kMaxUnits; 0 until asked

    // What GL holds now, as far as the renderer knows; cleared when it may not know (each frame).
    static constexpr std::array<unsigned, kMaxUnits> unknownTextures() {
        std::array<unsigned, kMaxUnits> a{};
        for (auto& t : a) t = ~0u;
        return a;
    }
    struct GlState {
        ProgramPtr program; // held, so a program in use is never deleted under its name
        std::array<unsigned, kMaxUnits> textures = unknownTextures();
        uint64_t textureEpoch = 0;
        unsigned activeUnit = ~0u;
        bool blendKnown = false;
        BlendFunc blend;
        bool buffersBound = false;
        bool scissorKnown = false;
        Scissor scissor;
    } gl_;
    unsigned vbo_ = 0, ibo_ = 0;

    std::vector<Target> targets_;
    std::vector<Rect> clips_;
    TexturePtr white_;
    int drawCalls_ = 0;
    std::array<int, static_cast<size_t>(BatchBreak::Count)> breaks_{};
};

} // namespace engine
