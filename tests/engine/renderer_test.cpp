// The batching renderer: which draws share a draw call, draws that join an earlier batch where nothing
// covers them, draws an opaque quad hides, that merged draws still sample their own texture, indexed
// triangle lists, and GL state the renderer must not trust after an upload.
#include <cmath>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class RendererTest : public EngineTest {
  protected:
    Renderer& r() { return director().renderer(); }
    void begin() {
        r().beginFrame(testing_support::kWindowWidth, testing_support::kWindowHeight, {768, 1024});
        r().resetStats();
    }
    Image end() {
        r().endFrame();
        return director().getOpenGLView()->readPixels();
    }
    // A square of `side` world units with its bottom-left corner at (x, y), over the whole picture.
    void square(const Texture* t, float x, float y, float side = 20, BlendFunc blend = {},
                const ProgramState* state = nullptr, Color4B c = {255, 255, 255, 255}) {
        const Vertex q[4] = {{x, y, c.r, c.g, c.b, c.a, 0, 1},
                             {x + side, y, c.r, c.g, c.b, c.a, 1, 1},
                             {x, y + side, c.r, c.g, c.b, c.a, 0, 0},
                             {x + side, y + side, c.r, c.g, c.b, c.a, 1, 0}};
        r().drawQuad(t, blend, state, q);
    }
    TexturePtr colour(int i) {
        const Color4B c{uint8_t(40 + 20 * i), uint8_t(255 - 20 * i), uint8_t(i * 7 % 256), 255};
        return solidTexture("renderer_colour" + std::to_string(i), 4, 4, c);
    }
};

TEST_F(RendererTest, DrawsShareACallUntilSomethingForcesABreak) {
    std::vector<TexturePtr> t;
    for (int i = 0; i < 10; ++i) t.push_back(colour(i));
    auto custom = std::make_shared<ProgramState>();
    custom->uniformCallback = [](Program&) {};
    const BlendFunc additive{1, 1};

    struct Case {
        const char* what;
        // texture index; -1 blend change, -2 custom state, -3 render target, -4 a large square of
        // texture 1, -5 a list of 40000 vertices of texture 0
        std::vector<int> draws;
        int calls;
        BatchBreak cause;
        int breaks;
    };
    const Case cases[] = {
        {"two textures interleaved", {0, 1, 0, 1, 0, 1}, 1, BatchBreak::TextureUnitsFull, 0},
        {"eight textures", {0, 1, 2, 3, 4, 5, 6, 7, 0}, 1, BatchBreak::TextureUnitsFull, 0},
        {"a ninth texture", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, 2, BatchBreak::TextureUnitsFull, 1},
        {"another blend between", {0, 1, -1, 2, 3}, 3, BatchBreak::Blend, 2},
        {"per-draw uniforms between", {0, 1, -2, -2, 2}, 3, BatchBreak::Program, 2},
        {"a render target between", {0, -3, 1}, 3, BatchBreak::Target, 2},
        {"a large picture of a second texture", {0, -4}, 2, BatchBreak::FillCost, 1},
        {"a large picture of a texture already sampled", {1, -4}, 1, BatchBreak::FillCost, 0},
        {"two lists a batch cannot index together", {-5, -5}, 2, BatchBreak::VertexLimit, 1},
        {"one such list beside quads", {0, -5, 0}, 1, BatchBreak::VertexLimit, 0},
    };
    // Only its first quad's corners are used; the rest count against the 16-bit index.
    std::vector<Vertex> many(40000, Vertex{0, 0, 255, 255, 255, 255, 0, 0});
    const uint16_t manyIndices[6] = {0, 1, 2, 2, 1, 3};
    auto target = RenderTexture::create(32, 32);
    ASSERT_TRUE(target);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        float x = 0;
        for (int d : c.draws) {
            x += 10; // each square overlaps the one before: no draw can join an earlier batch

            if (d >= 0)
                square(t[size_t(d)].get(), x, 100);
            else if (d == -1)
                square(t[0].get(), x, 100, 20, additive);
            else if (d == -2)
                square(t[0].get(), x, 100, 20, {}, custom.get());
            else if (d == -4)
                square(t[1].get(), x, 100, 600);
            else if (d == -5) {
                const Vertex q[4] = {{x, 100, 255, 255, 255, 255, 0, 1},
                                     {x + 20, 100, 255, 255, 255, 255, 1, 1},
                                     {x, 120, 255, 255, 255, 255, 0, 0},
                                     {x + 20, 120, 255, 255, 255, 255, 1, 0}};
                std::copy(q, q + 4, many.begin());
                r().drawTriangles(t[0].get(), {}, nullptr, many.data(), many.size(), manyIndices, 6);
            } else {
                target->begin();
                square(t[0].get(), 0, 0);
                target->end();
            }
        }
        end();
        EXPECT_EQ(r().drawCalls(), c.calls);
        EXPECT_EQ(r().batchBreaks(c.cause), c.breaks);
    }
}

// Ten pictures of ten colours drawn in an order that reuses units across two batches: every square
// must show its own colour, whichever unit its picture landed on.
// A draw that cannot join the last batch joins an earlier one when nothing gathered since touches its
// box, and is then drawn before what came between; a draw that does touch it keeps its place above it.
TEST_F(RendererTest, DrawsNothingCoversMeanwhileJoinAnEarlierBatch) {
    const TexturePtr red = solidTexture("renderer_red", 2, 2, {255, 0, 0, 255});
    const TexturePtr green = solidTexture("renderer_green", 2, 2, {0, 255, 0, 255});
    const TexturePtr big = solidTexture("renderer_big", 2, 2, {0, 0, 255, 128});
    const BlendFunc additive{1, 1};
    struct Case {
        const char* what;
        float lastX; // where the last red square goes
        int calls;
        Color4B atLast; // the screen there
    };
    const Case cases[] = {
        {"beside the additive square: drawn with the first batch", 300, 2, {255, 0, 0, 255}},
        {"over the additive square: a batch of its own, drawn over it (not added under)",
         110,
         3,
         {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        square(red.get(), 0, 0);
        square(green.get(), 100, 0, 20, additive);
        square(red.get(), c.lastX, 0);
        const Image img = end();
        EXPECT_EQ(r().drawCalls(), c.calls);
        EXPECT_EQ(pixelAt(img, c.lastX + 5, 10), c.atLast);
        EXPECT_EQ(pixelAt(img, 105, 10), (Color4B{0, 255, 0, 255})) << "the additive square over black";
    }

    // A large half-transparent picture between two buttons that do not touch it: the buttons share one
    // call, and the picture still covers what it covered.
    begin();
    square(red.get(), 10, 900);
    square(big.get(), 0, 0, 800);
    square(green.get(), 10, 850, 20);
    const Image img = end();
    EXPECT_EQ(r().drawCalls(), 2);
    EXPECT_EQ(pixelAt(img, 15, 905), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(img, 15, 855), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 400, 400), (Color4B{0, 0, 128, 255}));
}

// Draws that an opaque upright quad drawn after them covers wholly are not sent; what it covers only in
// part, and what a quad that lets anything through covers, are drawn as ever. The screen is the same
// either way.
TEST_F(RendererTest, DrawsAnOpaqueQuadHidesAreNotSent) {
    const TexturePtr red = solidTexture("renderer_red", 2, 2, {255, 0, 0, 255});
    const TexturePtr green = solidTexture("renderer_green", 2, 2, {0, 255, 0, 255});
    const TexturePtr opaque = solidTexture("renderer_cover", 4, 4, {0, 0, 255, 255});
    const TexturePtr seeThrough = solidTexture("renderer_see_through", 4, 4, {0, 0, 255, 254});
    const BlendFunc additive{1, 1};
    ASSERT_TRUE(opaque->isOpaque());
    ASSERT_FALSE(seeThrough->isOpaque());
    enum Cover { Opaque, SeeThroughPicture, SeeThroughCorner, Turned, Added };
    struct Case {
        const char* what;
        Cover cover;
        int calls;
    };
    const Case cases[] = {
        {"an opaque cover: the additive square's batch is not sent", Opaque, 3},
        {"a picture with one alpha short of full", SeeThroughPicture, 4},
        {"opaque picture, one corner not", SeeThroughCorner, 4},
        {"turned a quarter of a degree: corners of its box show", Turned, 4},
        {"drawn added to what is there", Added, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        square(red.get(), 200, 200);                        // inside the cover
        square(green.get(), 300, 300, 20, additive);        // inside, another batch
        square(red.get(), 90, 200);                         // half outside: always drawn
        const float x0 = 100, y0 = 100, x1 = 500, y1 = 500; // the cover
        Vertex q[4] = {{x0, y0, 255, 255, 255, 255, 0, 1},
                       {x1, y0, 255, 255, 255, 255, 1, 1},
                       {x0, y1, 255, 255, 255, 255, 0, 0},
                       {x1, y1, 255, 255, 255, 255, 1, 0}};
        if (c.cover == SeeThroughCorner) q[3].a = 254;
        if (c.cover == Turned)
            for (Vertex& v : q) {
                const float dx = v.x - 300, dy = v.y - 300, a = 0.25f * 3.14159265f / 180;
                v.x = 300 + dx * std::cos(a) - dy * std::sin(a);
                v.y = 300 + dx * std::sin(a) + dy * std::cos(a);
            }
        r().drawQuad((c.cover == SeeThroughPicture ? seeThrough : opaque).get(),
                     c.cover == Added ? additive : BlendFunc{}, nullptr, q);
        square(green.get(), 250, 250); // over the cover
        const Image img = end();
        EXPECT_EQ(r().drawCalls(), c.calls);
        if (c.cover == Opaque) {
            EXPECT_EQ(pixelAt(img, 210, 210), (Color4B{0, 0, 255, 255}));
            EXPECT_EQ(pixelAt(img, 95, 210), (Color4B{255, 0, 0, 255})) << "the part outside the cover";
            EXPECT_EQ(pixelAt(img, 105, 210), (Color4B{0, 0, 255, 255}));
            EXPECT_EQ(pixelAt(img, 260, 260), (Color4B{0, 255, 0, 255}));
        }
    }
}

// Also where the batch programs of many textures fail to build: batches then take as many textures as
// the programs that build sample, with one warning, and every square still shows its own colour.
TEST_F(RendererTest, MergedDrawsEachSampleTheirOwnTexture) {
    std::vector<TexturePtr> t;
    for (int i = 0; i < 10; ++i) t.push_back(colour(i));
    const int order[] = {3, 0, 9, 1, 3, 8, 2, 7, 4, 5, 6, 0, 9};
    struct Case {
        size_t programsBuildUpTo; // 0: every one builds
        int calls;                // ten textures in batches of 8, 3 and 1 (nothing overlaps)
        int warnings;
    };
    for (const Case c : {Case{0, 2, 0}, Case{3, 4, 1}, Case{1, 10, 1}}) {
        SCOPED_TRACE(c.programsBuildUpTo);
        r().refuseBatchProgramsAbove(c.programsBuildUpTo);
        engine::forgetWarningsOnce();
        const int warningsBefore = engine::warningCount();
        for (int frame = 0; frame < 2; ++frame) {
            begin();
            for (size_t k = 0; k < std::size(order); ++k)
                square(t[size_t(order[k])].get(), 30.0f * float(k), 500);
            const Image img = end();
            EXPECT_EQ(r().drawCalls(), c.calls);
            for (size_t k = 0; k < std::size(order); ++k) {
                SCOPED_TRACE(k);
                const int i = order[k];
                const Color4B want{uint8_t(40 + 20 * i), uint8_t(255 - 20 * i), uint8_t(i * 7 % 256), 255};
                EXPECT_EQ(pixelAt(img, 30.0f * float(k) + 10, 510), want);
            }
        }
        EXPECT_EQ(engine::warningCount() - warningsBefore, c.warnings) << "one warning, not one a frame";
    }
    r().refuseBatchProgramsAbove(0);
}

TEST_F(RendererTest, TriangleListsDrawTheirIndexedTrianglesAndBadListsNothing) {
    TexturePtr red = solidTexture("renderer_red", 2, 2, {255, 0, 0, 255});
    // A square of four corners and a centre, drawn as the two triangles left and bottom of the centre.
    const Vertex v[5] = {{100, 100, 255, 255, 255, 255, 0, 1},
                         {200, 100, 255, 255, 255, 255, 1, 1},
                         {100, 200, 255, 255, 255, 255, 0, 0},
                         {200, 200, 255, 255, 255, 255, 1, 0},
                         {150, 150, 255, 255, 255, 255, 0.5f, 0.5f}};
    const uint16_t tris[6] = {0, 4, 2, 0, 1, 4};
    begin();
    r().drawTriangles(red.get(), {}, nullptr, v, 5, tris, 6);
    Image img = end();
    const Color4B redPx{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pixelAt(img, 110, 150), redPx) << "left triangle";
    EXPECT_EQ(pixelAt(img, 150, 110), redPx) << "bottom triangle";
    EXPECT_EQ(pixelAt(img, 190, 150), black) << "right of the centre: not indexed";
    EXPECT_EQ(pixelAt(img, 150, 190), black) << "above the centre: not indexed";

    const uint16_t outOfRange[3] = {0, 1, 5};
    const uint16_t notTriangles[4] = {0, 1, 2, 3};
    begin();
    r().drawTriangles(red.get(), {}, nullptr, v, 5, outOfRange, 3);
    r().drawTriangles(red.get(), {}, nullptr, v, 5, notTriangles, 4);
    r().drawTriangles(nullptr, {}, nullptr, v, 5, tris, 6);
    img = end();
    EXPECT_EQ(r().drawCalls(), 0);
    EXPECT_EQ(pixelAt(img, 110, 150), black);
}

// A draw with a colour transform joins the batch of the plain draws around it. Its texel is turned by the
// matrix and its vertex colours are ignored; the plain draws of a batch that now runs the transform program
// come out exactly as they do in a batch without one.
TEST_F(RendererTest, ColourTransformsShareTheBatchAndLeavePlainDrawsAsTheyWere) {
    const TexturePtr plain = colour(3);
    const TexturePtr turned = solidTexture("renderer_turned", 4, 4, {200, 100, 50, 255});
    const Color4B tint{128, 200, 64, 230}; // premultiplied
    begin();
    square(plain.get(), 100, 100, 20, {}, nullptr, tint);
    const Image alone = end();

    // rgb' = (g, b, r) at half opacity, premultiplied as a sprite hands it on.
    ProgramState half;
    half.colorTransform.emplace();
    half.colorTransform->matrix = {0, 0, 0.5f, 0.5f, 0, 0, 0, 0.5f, 0};
    half.colorTransform->alpha = 0.5f;
    begin();
    square(plain.get(), 100, 100, 20, {}, nullptr, tint);
    square(turned.get(), 200, 100, 20, {}, &half, {10, 20, 30, 40});
    square(plain.get(), 300, 100, 20, {}, nullptr, tint);
    const Image mixed = end();
    EXPECT_EQ(r().drawCalls(), 1);
    EXPECT_EQ(r().batchBreaks(BatchBreak::Program), 0);
    EXPECT_EQ(pixelAt(mixed, 110, 110), pixelAt(alone, 110, 110));
    EXPECT_EQ(pixelAt(mixed, 310, 110), pixelAt(alone, 110, 110));
    testing_support::expectColourNear(pixelAt(mixed, 210, 110), {50, 25, 100, 255}, 1,
                                      "turned, halved, over black");
}

// A picture uploaded between two batches binds itself on whatever unit is active: a renderer that
// trusted its record of the bindings would then draw the new picture in place of the old one.
TEST_F(RendererTest, AnUploadBetweenBatchesDoesNotChangeWhatIsDrawn) {
    TexturePtr red = solidTexture("renderer_red", 2, 2, {255, 0, 0, 255});
    begin();
    square(red.get(), 100, 100);
    r().flush();
    TexturePtr blue = solidTexture("renderer_blue", 2, 2, {0, 0, 255, 255});
    square(red.get(), 200, 100);
    const Image img = end();
    EXPECT_EQ(pixelAt(img, 210, 110), (Color4B{255, 0, 0, 255}));
}

} // namespace

namespace {

// Clips are applied when their content is drawn: content crossing the edge is cut there, content wholly
// inside needs no cut and batches with what is not clipped, a draw after the pop is not cut, and a clip
// with nothing in it costs no draw call.
TEST_F(RendererTest, ClipsCutWhatIsDrawnInsideThemOnly) {
    TexturePtr red = solidTexture("renderer_red", 2, 2, {255, 0, 0, 255});
    begin();
    square(red.get(), 0, 0, 40);
    r().pushClip({{0, 0}, {10, 10}}); // parked off screen content: culled, no break
    square(red.get(), 500, 500);
    r().popClip();
    square(red.get(), 50, 0, 40);
    r().pushClip({{100, 100}, {20, 20}});
    square(red.get(), 110, 110, 40); // half inside the clip
    square(red.get(), 101, 101, 5);  // wholly inside
    r().popClip();
    square(red.get(), 200, 200, 40);
    const Image img = end();
    EXPECT_EQ(r().drawCalls(), 2) << "the cut square alone needs the clip";
    EXPECT_EQ(r().batchBreaks(BatchBreak::Clip), 1);
    EXPECT_EQ(pixelAt(img, 103, 103), (Color4B{255, 0, 0, 255}));
    const Color4B redPx{255, 0, 0, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(pixelAt(img, 115, 115), redPx);
    EXPECT_EQ(pixelAt(img, 130, 130), black) << "outside the clip";
    EXPECT_EQ(pixelAt(img, 510, 510), black) << "outside its clip";
    EXPECT_EQ(pixelAt(img, 230, 230), redPx) << "after the pop";
    EXPECT_EQ(pixelAt(img, 60, 10), redPx);
}

} // namespace
