// Render textures: snapshot, stamping with an erasing blend, compositing and saving with alpha; what
// was drawn after a lost context.
#include <cctype>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/gl_resource.h"
#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class RenderTextureTest : public EngineTest {};

// A round brush: opaque inside radius r, transparent outside.
TexturePtr brushTexture(Director& d, int size) {
    Image img;
    img.width = img.height = size;
    img.pixels.assign(static_cast<size_t>(size) * size * 4, 0);
    const float c = (size - 1) / 2.0f, r = size / 2.0f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) {
                uint8_t* p = &img.pixels[(static_cast<size_t>(y) * size + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
    return d.textureCache().addImage(img, "test_brush");
}

} // namespace

TEST_F(RenderTextureTest, StampWithErasingBlendRevealsWhatLiesBelow) {
    auto layer = std::make_unique<Layer>();
    // Underneath: the changed look (green). On top: a snapshot of the old look (red) in a render texture.
    Sprite* below =
        layer->addChild(Sprite::createWithTexture(solidTexture("green", 768, 1024, {0, 255, 0, 255})));
    below->setPosition(384, 512);
    auto oldLook = Sprite::createWithTexture(solidTexture("red", 200, 200, {255, 0, 0, 255}));
    oldLook->setPosition(300, 400);
    RenderTexture* paint = layer->addChild(RenderTexture::create(768, 1024), 1);
    paint->setPosition(384, 512);
    paint->beginWithClear(0, 0, 0, 0);
    paint->drawNode(*oldLook);
    paint->end();
    show(std::move(layer));

    Image before = render();
    EXPECT_EQ(pixelAt(before, 300, 400), (Color4B{255, 0, 0, 255})) << "the snapshot covers the look";
    EXPECT_EQ(pixelAt(before, 600, 800), (Color4B{0, 255, 0, 255})) << "transparent elsewhere";

    auto brush = Sprite::createWithTexture(brushTexture(director(), 41));
    brush->setBlendFunc({0 /*GL_ZERO*/, 0x0303 /*GL_ONE_MINUS_SRC_ALPHA*/});
    brush->setPosition(280, 380);
    paint->begin();
    paint->drawNode(*brush);
    paint->end();

    const Image after = render();
    EXPECT_EQ(pixelAt(after, 280, 380), (Color4B{0, 255, 0, 255})) << "erased under the brush";
    EXPECT_EQ(pixelAt(after, 280, 380 + 15), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(after, 280, 380 + 25), (Color4B{255, 0, 0, 255})) << "beyond the brush's radius";
    EXPECT_EQ(pixelAt(after, 360, 460), (Color4B{255, 0, 0, 255}));

    const Image paintPixels = paint->readPixels();
    auto alphaAt = [&](int x, int y) { return paintPixels.pixels[(size_t(1023 - y) * 768 + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(280, 380), 0);
    EXPECT_EQ(alphaAt(360, 460), 255);
    EXPECT_EQ(alphaAt(600, 800), 0);
}

TEST_F(RenderTextureTest, HalfTransparentDrawingIsStoredPremultipliedAndSavedStraight) {
    const std::string dir = tempDir();
    FileUtils::instance().setWritablePath(dir);
    auto rt = RenderTexture::create(64, 32);
    auto sprite = Sprite::createWithTexture(solidTexture("half", 32, 32, {255, 0, 0, 128}));
    sprite->setPosition(16, 16); // left half only
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*sprite);
    rt->end();
    ASSERT_TRUE(rt->saveToFile("shot.png"));
    const Image back = loadImageFile(dir + "/shot.png");
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 32);
    const uint8_t* left = &back.pixels[(10 * 64 + 5) * 4];
    const uint8_t* right = &back.pixels[(10 * 64 + 50) * 4];
    EXPECT_NEAR(left[0], 255, 2);
    EXPECT_EQ(left[1], 0);
    EXPECT_NEAR(left[3], 128, 1);
    EXPECT_EQ(right[3], 0);
    bool traced = false;
    for (const auto& line : traceLines) traced |= line.find("\"ev\":\"file\"") != std::string::npos;
    EXPECT_TRUE(traced);

    EXPECT_FALSE(rt->saveToFile("../escape.png")) << "names stay inside the writable directory";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir).parent_path() / "escape.png"));
}

TEST_F(RenderTextureTest, SpriteAtXYLandsAtPixelXYWhateverItsParent) {
    auto parent = Node::create();
    parent->setPosition(300, 300);
    parent->setScale(3);
    Sprite* s = parent->addChild(Sprite::createWithTexture(solidTexture("dot", 4, 4, {255, 255, 255, 255})));
    s->setPosition(20, 10);
    auto rt = RenderTexture::create(64, 64);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*s);
    rt->end();
    const Image img = rt->readPixels();
    auto alpha = [&](int x, int y) { return img.pixels[(size_t(63 - y) * 64 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(20, 10), 255);
    EXPECT_EQ(alpha(30, 10), 0);
}

// Where the context can be lost without warning, the copy of what was drawn follows each frame: after a
// loss with no trip to the background first, the picture comes back as it was. Each row draws, ends
// frames (the copy, then the next frame's dropping of saved copies) and goes to the background as a
// frame loop would; the lone sprites' stamps are read back by their boxes only.
namespace {

enum class Step { Snapshot, Stamp, Clear, FrameEnd, NextFrame, Background };
struct Drawing {
    Step step;
    float x = 0, y = 0, degrees = 0, scale = 1;
};
struct UnwarnedCase {
    const char* name;
    std::vector<Drawing> steps;
};

const UnwarnedCase kUnwarnedCases[] = {
    {"a stamp a frame after the snapshot",
     {{Step::Snapshot},
      {Step::FrameEnd},
      {Step::NextFrame},
      {Step::Stamp, 30, 20},
      {Step::FrameEnd},
      {Step::NextFrame}}},
    {"two stamps far apart in one frame, then a frame that draws nothing",
     {{Step::Snapshot},
      {Step::FrameEnd},
      {Step::Stamp, 6, 5},
      {Step::Stamp, 88, 57},
      {Step::FrameEnd},
      {Step::NextFrame},
      {Step::FrameEnd}}},
    {"a turned, enlarged stamp over the corner",
     {{Step::Snapshot}, {Step::FrameEnd}, {Step::Stamp, 92, 60, 45, 1.7f}, {Step::FrameEnd}}},
    {"a clear to another colour and a stamp in one frame",
     {{Step::Snapshot}, {Step::FrameEnd}, {Step::Clear}, {Step::Stamp, 40, 30}, {Step::FrameEnd}}},
    {"a trip to the background between two frames",
     {{Step::Snapshot},
      {Step::FrameEnd},
      {Step::Background},
      {Step::NextFrame},
      {Step::Stamp, 50, 33},
      {Step::FrameEnd},
      {Step::NextFrame}}},
    {"never drawn into", {{Step::FrameEnd}, {Step::NextFrame}}},
};

class UnwarnedLoss : public RenderTextureTest, public ::testing::WithParamInterface<UnwarnedCase> {
  protected:
    void SetUp() override {
        RenderTextureTest::SetUp();
        glcontext::setLossUnwarned(true);
    }
    void TearDown() override {
        glcontext::setLossUnwarned(false);
        RenderTextureTest::TearDown();
    }
};

void PrintTo(const UnwarnedCase& c, std::ostream* os) {
    *os << c.name;
}

} // namespace

TEST_P(UnwarnedLoss, WhatWasDrawnComesBackAfterALossWithNoWarning) {
    const UnwarnedCase& c = GetParam();
    auto rt = RenderTexture::create(96, 64);
    // The snapshot: a node with a child, which may draw anywhere.
    auto snapshot = Node::create();
    snapshot->addChild(Sprite::createWithTexture(solidTexture("snapshot", 96, 64, {255, 0, 0, 255})))
        ->setPosition(48, 32);
    // The stamp: a lone sprite, in a parent whose own scale drawNode() leaves out.
    auto parent = Node::create();
    parent->setScale(3);
    Sprite* stamp =
        parent->addChild(Sprite::createWithTexture(solidTexture("stamp", 8, 6, {0, 255, 0, 255})));
    stamp->setAnchorPoint({0, 1});
    std::vector<Vec2> stamped;
    for (const Drawing& d : c.steps) {
        switch (d.step) {
        case Step::Snapshot:
            rt->begin();
            rt->drawNode(*snapshot);
            rt->end();
            break;
        case Step::Stamp:
            stamp->setPosition(d.x, d.y);
            stamp->setRotation(d.degrees);
            stamp->setScale(d.scale);
            rt->begin();
            rt->drawNode(*stamp);
            rt->end();
            stamped.push_back(stamp->nodeToParentTransform().apply({4, 3})); // its middle
            break;
        case Step::Clear:
            rt->clear(0, 0, 1, 1);
            break;
        case Step::FrameEnd:
            glcontext::copyDrawn();
            break;
        case Step::NextFrame:
            glcontext::dropSaved();
            break;
        case Step::Background:
            director().saveBeforeContextLoss();
            break;
        }
    }
    const Image before = rt->readPixels();
    ASSERT_EQ(before.width, 96);
    for (Vec2 p : stamped) {
        const uint8_t* px = &before.pixels[(size_t(63 - int(p.y)) * 96 + size_t(p.x)) * 4];
        ASSERT_EQ(px[1], 255) << "no stamp drawn at " << p.x << ", " << p.y;
    }
    const int warnings = warningCount();
    ASSERT_TRUE(director().replaceGLContext());
    const Image after = rt->readPixels();
    EXPECT_EQ(warningCount(), warnings) << "a warning of the loss";
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < after.pixels.size(); i += 4)
        differing += std::memcmp(&after.pixels[i], &before.pixels[i], 4) != 0;
    EXPECT_EQ(differing, 0u) << "pixels differ after the loss";
}

INSTANTIATE_TEST_SUITE_P(Drawings, UnwarnedLoss, ::testing::ValuesIn(kUnwarnedCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});
