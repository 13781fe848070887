// Renderer: batches textured, coloured triangles and draws them with GL ES 2.
//
// Everything drawn goes through drawTriangles (quads and rectangles are two triangles of it). Draws with
// the same blend function and the standard program go out in one draw call even when their textures
// differ: up to eight textures are bound to texture units at once and each vertex says which one it
// samples. A node with its own program state (a custom program or per-draw uniforms) gets a batch of its
// own texture and state; a draw whose state only carries a colour transform batches like any other.
// Every fragment of a batch reads each of its textures once, so a batch takes another texture only
// while the extra reads stay below what a draw call costs; large pictures mostly get batches of their own.
// A draw that falls wholly outside the target or the clip is dropped; a clip only breaks a batch when
// something is drawn inside it.
//
// What is drawn is never reordered where it could show: a draw joins the last batch, or an earlier one
// still being gathered when nothing drawn since then touches any pixel its box covers. So a button drawn
// after a large picture it does not overlap can join the buttons drawn before that picture. A draw that
// an opaque upright quad drawn later covers wholly (a full-screen backdrop, a photo) is not sent at all.
//
// Batches are gathered until something needs the target's pixels (the frame's end, a target pushed or
// popped, an explicit flush); then all their vertices and indices go to GL in one upload each and the
// batches are drawn in order. A batch without a colour transform has vertices of 24 bytes (position,
// texture coordinates, premultiplied colour, texture unit); one with a transform adds its matrix rows
// and alpha. Program, uniforms, texture bindings, blend function and attribute layout are set only when
// they change. The GL objects the renderer owns (two buffers, the white picture, the batch programs) are
// made in createGlObjects() and by batchProgram(), nowhere else.
//
// Colours are premultiplied; the default blend is (one, one minus source alpha). Drawing can target the
// window or a render texture (a stack of targets, each with its own size and projection).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Why a draw started a batch instead of joining the one before it (or, for Target, why the batches
// gathered so far were sent).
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
// A short name of each cause, for counters and traces: "units", "blend", "program", "target", "clip",
// "fill", "vertices".
const char* batchBreakName(BatchBreak why);

// One drawTriangles call as it was made, for benchmarks that replay a captured frame.
struct RecordedDraw {
    const Texture* texture;
    BlendFunc blend;
    const ProgramState* state;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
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

    // The GL context was lost and its owners have forgotten their names; the new one is current.
    // Forgets every buffer, program and binding and what was gathered, and makes the buffers again.
    void contextLost();

    // Every draw from now on is also appended to `into` (null stops); the caller keeps the vector.
    void setRecorder(std::vector<RecordedDraw>* into) { recorder_ = into; }

    // For tests: batch programs for more than `units` textures fail to build, as on a GPU whose shader
    // compiler gives up on many samplers (0: none fails). Forgets what was built and checked.
    void refuseBatchProgramsAbove(size_t units);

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
    // The vertex of a batch without a colour transform: 24 bytes.
    struct PlainVertex {
        float x, y;
        float u, v;
        uint8_t r, g, b, a;
        float unit; // texture unit of the batch this vertex samples
    };
    // With a colour transform (the same at every corner of a draw; the identity for plain draws).
    struct TransformVertex {
        PlainVertex plain;
        std::array<float, 9> colorMatrix;
        float colorAlpha;
    };
    static_assert(sizeof(PlainVertex) == 24 && sizeof(TransformVertex) == 64);
    static constexpr size_t kMaxUnits = 8;
    static constexpr size_t kLookBack = 16;         // earlier batches a draw may join
    static constexpr size_t kBoxesKept = 32;        // draws a batch tests one by one; beyond, its bounds
    static constexpr double kHiderArea = 128 * 128; // pixels an opaque quad covers to hide what is under
    static constexpr unsigned kAttributes = 8; // position, colour, texture coordinates, unit, matrix, alpha

    struct Scissor {
        bool on = false;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Scissor&) const = default;
    };
    struct Box { // target pixels
        float x0, y0, x1, y1;
        bool touches(const Box& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
    };
    // One draw of a batch: its box and its indices; no longer live once a later opaque quad hides it.
    struct Draw {
        Box box;
        size_t firstIndex, indexCount;
        bool live;
    };
    // One batch being gathered: its textures (GL names, by unit), state, its draws, and its vertices in
    // one of the two layouts, with indices from its own first vertex.
    struct Batch {
        std::array<unsigned, kMaxUnits> textures{};
        size_t units = 0;
        BlendFunc blend;
        const ProgramState* state = nullptr; // compared only; what drawing needs is copied below
        ProgramPtr program;                  // the state's own program, if any
        std::function<void(Program&)> uniforms;
        Scissor scissor;
        double area = 0; // pixels its draws cover (by their boxes)
        bool transforms = false;
        std::vector<PlainVertex> plain;
        std::vector<TransformVertex> transformed;
        std::vector<uint16_t> indices;
        std::vector<Draw> draws;
        size_t liveDraws = 0;
        Box bounds{};
        size_t vertexOffset = 0, indexOffset = 0, indexCount = 0; // where it went in the upload (bytes)
        size_t vertexCount() const { return transforms ? transformed.size() : plain.size(); }
    };
    // What joining a batch depends on.
    struct DrawKey {
        const ProgramState* state;
        BlendFunc blend;
        Scissor scissor;
        unsigned texture;
        size_t vertexCount;
        double area;
        bool transform; // a colour transform of its own
    };

    void createGlObjects();
    void applyTarget(const Target& t);
    Scissor currentScissor() const;
    void applyScissor(const Scissor& s);
    // Why the draw cannot join `b` (Count: it can); `unit` is where its texture would be.
    BatchBreak joinable(const Batch& b, const DrawKey& d, size_t& unit) const;
    Batch& startBatch(const DrawKey& d, const ProgramState* fullState);
    static bool overlaps(const Batch& b, const Box& box);
    static bool hidesWhatIsUnder(const Texture& texture, BlendFunc blend, const Vertex* vertices,
                                 size_t vertexCount, const uint16_t* indices, size_t indexCount);
    void dropHiddenDraws(const Box& hider, const Draw* except);
    static void useTransforms(Batch& b);
    void sendFor(BatchBreak why);
    void send();
    void forgetGlState();
    const ProgramPtr& batchProgram(size_t units, bool transforms); // null when it cannot be built
    const ProgramPtr& buildBatchProgram(size_t units, bool transforms);
    // Textures a batch of either kind may sample: what the fragment stage has, lowered to what the
    // batch programs build with (checked once per context and kind).
    size_t unitsFor(bool transforms);
    void useProgram(const ProgramPtr& program);
    void bindTexture(size_t unit, unsigned glName);
    void setBlend(BlendFunc blend);
    void setLayout(bool transforms, size_t byteOffset);

    std::vector<Batch> batches_; // [0, open_) are being gathered; the rest keep their storage
    size_t open_ = 0;
    std::vector<uint8_t> vertexUpload_;
    std::vector<uint16_t> indexUpload_;
    size_t unitLimit_ = 0; // texture units the fragment stage has, at most kMaxUnits; 0 until asked

    // Programs for batches sampling 1 to 8 textures (a fragment samples only as many as the batch has),
    // without and with colour transforms (a batch without one does not pay for the matrix).
    std::array<std::array<ProgramPtr, kMaxUnits>, 2> batchPrograms_;
    std::array<std::array<bool, kMaxUnits>, 2> batchProgramFailed_{}; // warned once, not compiled again
    // The most textures a batch program of each kind builds with, at most unitLimit_; 0 unchecked.
    std::array<size_t, 2> unitsBuilt_{};
    size_t refuseAbove_ = 0;
    unsigned vbo_ = 0, ibo_ = 0;
    TexturePtr white_;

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
        int layout = -1; // attribute arrays enabled: 0 plain, 1 with transforms, -1 unknown
        bool scissorKnown = false;
        Scissor scissor;
    } gl_;

    std::vector<Target> targets_;
    std::vector<Rect> clips_;
    std::vector<RecordedDraw>* recorder_ = nullptr;
    int drawCalls_ = 0;
    std::array<int, static_cast<size_t>(BatchBreak::Count)> breaks_{};
};

} // namespace engine
