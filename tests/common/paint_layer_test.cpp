// PaintLayer over real GL: snapshots of a (squashed) layer, brush stamps that reveal what lies below,
// resets, and the edge cases of rubbing.
#include "common/paint_layer.h"
#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::expectColourNear;

namespace {

constexpr Color4B kBlue{0, 0, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};
constexpr Color4B kYellow{255, 255, 0, 255};
constexpr const char* kBrushFile = "paint_test_brush.png";
constexpr Vec2 kOffset{-80, -80}; // where the stamp lands relative to the finger
// The test brush: 16 x 16 texels, an opaque 8 x 8 middle in a half-transparent ring; at scale 3 the middle
// covers 24 x 24 units and the ring reaches 12 units further out.
constexpr int kBrushTexels = 16;
constexpr float kBrushHalf = 24, kMiddleHalf = 12;

// A small painting scene: blue background, red character, the green changed look under the paint texture,
// a yellow panel above it, and a touch listener that rubs while `painting` is set.
class PaintScene {
  public:
    Layer* layer = nullptr;
    Sprite *background = nullptr, *character = nullptr, *changed = nullptr, *panel = nullptr;
    PaintLayer paint;
    bool painting = true;
    PaintLayer::SnapshotList snapshot;
};

class PaintLayerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Image img;
        img.width = img.height = kBrushTexels;
        img.pixels.assign(static_cast<size_t>(kBrushTexels) * kBrushTexels * 4, 255);
        for (int y = 0; y < kBrushTexels; ++y)
            for (int x = 0; x < kBrushTexels; ++x) {
                const bool middle = x >= 4 && x < 12 && y >= 4 && y < 12;
                img.pixels[(static_cast<size_t>(y) * kBrushTexels + x) * 4 + 3] = middle ? 255 : 128;
            }
        director().textureCache().addImage(img, kBrushFile);
    }

    Sprite* solid(Node* parent, const std::string& key, Size size, Color4B c, Vec2 at, int z) {
        Sprite* s = parent->addChild(
            Sprite::createWithTexture(solidTexture(key, int(size.width), int(size.height), c)), z);
        s->setPosition(at);
        return s;
    }

    // Builds the scene, squashes it like the activity scenes do, and shows it.
    std::unique_ptr<PaintScene> makeScene(float squash = 1) {
        auto scene = std::make_unique<PaintScene>();
        auto layer = std::make_unique<Layer>();
        scene->background = solid(layer.get(), "paint_bg", {768, 1024}, kBlue, {384, 512}, 0);
        scene->character = solid(layer.get(), "paint_char", {200, 300}, kRed, {384, 512}, 1);
        scene->changed = solid(layer.get(), "paint_changed", {200, 300}, kGreen, {384, 512}, 2);
        scene->panel = solid(layer.get(), "paint_panel", {100, 100}, kYellow, {700, 950}, 5);
        PaintLayer::Setup setup;
        setup.brushFile = kBrushFile;
        EXPECT_TRUE(scene->paint.create(layer.get(), setup));
        scene->snapshot = {{{scene->background, scene->character}, {}}};
        PaintScene* raw = scene.get();
        TouchListener& touches = layer->listenTouches();
        touches.onBegan = [](const Touch&) { return true; };
        touches.onMoved = [raw](const Touch& t) {
            raw->paint.touchMoved(t.location, raw->painting, kOffset);
        };
        layer->setScaleY(squash);
        scene->layer = show(std::move(layer));
        return scene;
    }

    // A finger drag whose stamps land at `stampPoints` (layer coordinates).
    void rubThrough(PaintScene& s, std::initializer_list<Vec2> stampPoints) {
        Vec2 finger;
        bool first = true;
        for (Vec2 p : stampPoints) {
            finger = s.layer->convertToWorldSpace(p - kOffset);
            if (first) touchDown(finger), first = false;
            touchMove(finger);
        }
        touchUp(finger);
    }

    // Screen colour at a point given in the layer's coordinates.
    Color4B screenAt(const Image& img, const PaintScene& s, Vec2 layerPoint) {
        const Vec2 w = s.layer->convertToWorldSpace(layerPoint);
        return pixelAt(img, w.x, w.y);
    }

    static uint8_t textureAlpha(const Image& img, int x, int y) { // (x, y) with the origin bottom left
        return img.pixels[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4 + 3];
    }
};

} // namespace

TEST_F(PaintLayerTest, UntilTheFirstSnapshotTheSpritesBelowShow) {
    auto s = makeScene();
    const Image img = render();
    expectColourNear(screenAt(img, *s, {384, 512}), kGreen, 0, "the changed look, uncovered");
    expectColourNear(screenAt(img, *s, {100, 100}), kBlue, 0, "background");
}

TEST_F(PaintLayerTest, RubbingRevealsTheLayerBeneathWhereTheBrushWentAndNowhereElse) {
    for (float squash : {1.0f, 0.8f}) {
        SCOPED_TRACE("vertical scale " + std::to_string(squash));
        director().endAllScenes();
        auto s = makeScene(squash);
        s->paint.clearTexture(s->snapshot);
        const Image before = render();
        expectColourNear(screenAt(before, *s, {384, 512}), kRed, 0, "the snapshot hides the change");

        const Vec2 spot{340, 450}, other{430, 580};
        rubThrough(*s, {spot, other});
        const Image after = render();
        for (Vec2 p : {spot, other}) {
            expectColourNear(screenAt(after, *s, p), kGreen, 0, "opaque middle of the brush");
            expectColourNear(screenAt(after, *s, p + Vec2{kMiddleHalf - 3, kMiddleHalf - 3}), kGreen, 0,
                             "middle");
            // Half-transparent ring: half the snapshot is left over the change.
            expectColourNear(screenAt(after, *s, p + Vec2{kMiddleHalf + 6, 0}), {127, 128, 0, 255}, 2,
                             "soft edge");
            expectColourNear(screenAt(after, *s, p + Vec2{kBrushHalf + 4, 0}), kRed, 0,
                             "just past the brush");
            expectColourNear(screenAt(after, *s, p - Vec2{0, kBrushHalf + 4}), kRed, 0,
                             "just below the brush");
        }
        expectColourNear(screenAt(after, *s, {384, 512}), kRed, 0, "between the stamps");
        expectColourNear(screenAt(after, *s, {700, 950}), kYellow, 0, "the panel above is never painted");
        expectColourNear(screenAt(after, *s, {100, 100}), kBlue, 0, "background");

        // A second pass over the soft edge keeps thinning the snapshot there.
        rubThrough(*s, {spot});
        expectColourNear(screenAt(render(), *s, spot + Vec2{kMiddleHalf + 6, 0}), {63, 192, 0, 255}, 2,
                         "soft edge, twice");
    }
}

TEST_F(PaintLayerTest, SnapshotOfASquashedLayerLinesUpWithTheLiveSprites) {
    auto s = makeScene(0.8f);
    // Sprites that test the geometry: off-centre, scaled per axis, rotated; the paint texture hidden.
    Sprite* a = solid(s->layer, "paint_a", {60, 40}, {200, 40, 90, 255}, {150, 820}, 1);
    a->setScale(1.5f, 0.7f);
    Sprite* b = solid(s->layer, "paint_b", {80, 80}, {30, 160, 220, 255}, {600, 200}, 1);
    b->setRotation(30);
    s->paint.getTexture()->setVisible(false);
    s->changed->setVisible(false);
    const Image live = render();

    s->paint.clearTexture({{{s->background, s->character, a, b}, {}}});
    for (Node* n : std::initializer_list<Node*>{s->background, s->character, a, b}) n->setVisible(false);
    s->paint.getTexture()->setVisible(true);
    const Image painted = render();

    // Points just inside and just outside every edge of every sprite, 3 units off the edge.
    for (Sprite* sprite : {s->character, a, b}) {
        const Rect box = sprite->getBoundingBox();
        const Vec2 c{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
        const Vec2 probes[] = {c,
                               {c.x, box.maxY() - 3},
                               {c.x, box.maxY() + 3},
                               {c.x, box.minY() + 3},
                               {c.x, box.minY() - 3},
                               {box.minX() + 3, c.y},
                               {box.minX() - 3, c.y},
                               {box.maxX() - 3, c.y},
                               {box.maxX() + 3, c.y}};
        for (Vec2 p : probes) {
            if (sprite == b && !(p == c)) continue; // a rotated box's edges are not the sprite's
            expectColourNear(screenAt(painted, *s, p), screenAt(live, *s, p), 1,
                             "layer point " + std::to_string(p.x) + ", " + std::to_string(p.y));
        }
    }
    EXPECT_FLOAT_EQ(s->layer->getScaleY(), 0.8f) << "the squash is restored";
}

TEST_F(PaintLayerTest, SnapshotDrawsItsListInOrderAndHonoursConditionsAndVisibility) {
    auto s = makeScene();
    Sprite* over = solid(s->layer, "paint_over", {40, 40}, kYellow, {200, 200}, -5);
    Sprite* hidden = solid(s->layer, "paint_hidden", {40, 40}, kGreen, {300, 200}, 1);
    hidden->setVisible(false);
    Sprite* skipped = solid(s->layer, "paint_skipped", {40, 40}, kGreen, {400, 200}, 1);
    bool applied = false;
    // The background goes first although `over` has the lower z: list order, not z-order, decides.
    s->paint.clearTexture({{{s->background}, {}},
                           {{over, nullptr, hidden}, {}},
                           {{skipped}, [&] { return applied; }},
                           {{s->character}, {}}});
    for (Node* n : std::initializer_list<Node*>{s->background, over, skipped, s->character})
        n->setVisible(false);
    s->changed->setVisible(false);
    Image img = render();
    expectColourNear(screenAt(img, *s, {200, 200}), kYellow, 0, "drawn after the background");
    expectColourNear(screenAt(img, *s, {300, 200}), kBlue, 0, "a hidden node draws nothing");
    expectColourNear(screenAt(img, *s, {400, 200}), kBlue, 0, "a condition that does not hold");
    expectColourNear(screenAt(img, *s, {384, 512}), kRed, 0, "character");

    applied = true;
    skipped->setVisible(true);
    s->paint.clearTexture({{{s->background}, {}}, {{skipped}, [&] { return applied; }}});
    skipped->setVisible(false);
    expectColourNear(screenAt(render(), *s, {400, 200}), kGreen, 0, "the condition holds now");
}

TEST_F(PaintLayerTest, ResetRedrawsTheSnapshotAsTheSpritesAreNow) {
    auto s = makeScene(0.8f);
    s->paint.clearTexture(s->snapshot);
    rubThrough(*s, {{340, 450}, {20, 20}});
    ASSERT_EQ(textureAlpha(s->paint.getTexture()->readPixels(), 340, 450), 0) << "rubbed";

    // The preparation step changes the character: the reset shows it as it is then, opaque everywhere.
    float scaleDuringPreparation = 0;
    s->paint.clearTexture(s->snapshot, [&] {
        scaleDuringPreparation = s->layer->getScaleY();
        s->character->setTexture(solidTexture("paint_char_yellow", 200, 300, kYellow));
    });
    EXPECT_FLOAT_EQ(scaleDuringPreparation, 1);
    EXPECT_FLOAT_EQ(s->layer->getScaleY(), 0.8f);
    const Image texture = s->paint.getTexture()->readPixels();
    int notOpaque = 0;
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x) notOpaque += textureAlpha(texture, x, y) != 255;
    EXPECT_EQ(notOpaque, 0);
    const Image img = render();
    expectColourNear(screenAt(img, *s, {340, 450}), kYellow, 0, "the rubbed spot is covered again");
    expectColourNear(screenAt(img, *s, {384, 512}), kYellow, 0, "the character as it is now");
    expectColourNear(screenAt(img, *s, {20, 20}), kBlue, 0, "background");
}

TEST_F(PaintLayerTest, ResetClearsToOpaqueBlackBeforeThePreparationStep) {
    auto s = makeScene();
    // With only the character in the list, the rest of the texture is the clear colour: opaque black.
    Color4B seenInPreparation{};
    s->paint.clearTexture({{{s->character}, {}}}, [&] {
        const Image t = s->paint.getTexture()->readPixels();
        const uint8_t* p = &t.pixels[(static_cast<size_t>(1023 - 100) * 768 + 100) * 4];
        seenInPreparation = {p[0], p[1], p[2], p[3]};
    });
    EXPECT_EQ(seenInPreparation, (Color4B{0, 0, 0, 255})) << "cleared before the preparation runs";
    const Image img = render();
    expectColourNear(screenAt(img, *s, {100, 100}), {0, 0, 0, 255}, 0, "opaque black outside the list");
    expectColourNear(screenAt(img, *s, {384, 512}), kRed, 0, "character");
}

TEST_F(PaintLayerTest, StampEdgeCases) {
    auto s = makeScene(0.8f);
    s->paint.clearTexture(s->snapshot);
    RenderTexture* texture = s->paint.getTexture();

    // Painting mode off: moves track the finger but leave the texture alone.
    s->painting = false;
    const Image untouched = texture->readPixels();
    rubThrough(*s, {{340, 450}, {380, 500}});
    EXPECT_EQ(texture->readPixels().pixels, untouched.pixels);
    const Vec2 finger = Vec2{380, 500} - kOffset; // the last move, in the layer's coordinates
    EXPECT_NEAR(s->paint.getCurrentPoint().x, finger.x, 0.05);
    EXPECT_NEAR(s->paint.getCurrentPoint().y, finger.y, 0.05);
    s->painting = true;

    // A spot already rubbed clear stays as it is under another stamp.
    rubThrough(*s, {{340, 450}});
    const Image once = render();
    rubThrough(*s, {{340, 450}});
    const Image twice = render();
    for (Vec2 p : {Vec2{340, 450}, Vec2{340 + kMiddleHalf - 2, 450 - kMiddleHalf + 2}})
        EXPECT_EQ(screenAt(twice, *s, p), screenAt(once, *s, p));

    // The brush itself never shows: the screen is the same with it drawn and with it hidden.
    const Image withBrush = render();
    s->paint.getBrush()->setVisible(false);
    EXPECT_EQ(render().pixels, withBrush.pixels);
    s->paint.getBrush()->setVisible(true);

    // Near the corner the stamp is cut off at the texture's border and touches nothing else.
    const Image beforeCorner = texture->readPixels();
    s->paint.rubAt({5, 5}, {0, 0});
    const Image afterCorner = texture->readPixels();
    EXPECT_EQ(textureAlpha(afterCorner, 0, 0), 0);
    EXPECT_EQ(textureAlpha(afterCorner, 5 + int(kMiddleHalf) - 2, 5), 0);
    int changedOutside = 0;
    const int reach = 5 + int(kBrushHalf) + 1;
    for (int y = 0; y < afterCorner.height; ++y)
        for (int x = 0; x < afterCorner.width; ++x)
            if (x > reach || y > reach)
                changedOutside += textureAlpha(afterCorner, x, y) != textureAlpha(beforeCorner, x, y);
    EXPECT_EQ(changedOutside, 0);
}

TEST_F(PaintLayerTest, StampRunsThePreparationUnsquashedAndRestoresTheScale) {
    auto s = makeScene(0.8f);
    s->paint.clearTexture(s->snapshot);
    float scaleSeen = 0;
    Sprite* mask = solid(s->layer, "paint_mask", {50, 50}, kYellow, {384, 300}, 4);
    s->paint.getBrush()->setPosition(384, 512);
    s->paint.drawTexture([&] {
        scaleSeen = s->layer->getScaleY();
        s->layer->reorderChild(mask, 2); // the spa raises its masks under the texture before a stamp
    });
    EXPECT_FLOAT_EQ(scaleSeen, 1);
    EXPECT_FLOAT_EQ(s->layer->getScaleY(), 0.8f);
    EXPECT_EQ(mask->getLocalZOrder(), 2);
    EXPECT_EQ(textureAlpha(s->paint.getTexture()->readPixels(), 384, 512), 0) << "the stamp landed";
}

TEST_F(PaintLayerTest, FailuresLeaveAUsableComponent) {
    const int warningsBefore = warningCount();
    PaintLayer none;
    EXPECT_FALSE(none.create(nullptr));
    none.clearTexture({{{nullptr}, {}}});
    none.drawTexture();
    none.touchMoved({10, 10}, true, {1, 1});
    EXPECT_EQ(none.getTexture(), nullptr);
    EXPECT_EQ(warningCount() - warningsBefore, 1) << "one warning for the missing layer";

    // A brush whose picture is missing erases nothing and costs one warning.
    auto layer = std::make_unique<Layer>();
    solid(layer.get(), "paint_bg", {768, 1024}, kBlue, {384, 512}, 0);
    PaintLayer paint;
    PaintLayer::Setup setup;
    setup.brushFile = "no_such_paint_brush.png";
    const int warningsBeforeBrush = warningCount();
    EXPECT_TRUE(paint.create(layer.get(), setup));
    EXPECT_EQ(warningCount() - warningsBeforeBrush, 1);
    EXPECT_FALSE(paint.create(layer.get(), setup)) << "a second paint layer on the same component";
    Layer* shown = show(std::move(layer));
    paint.clearTexture({{{shown->getChildren().front().get()}, {}}});
    const Image before = paint.getTexture()->readPixels();
    paint.touchMoved({384, 512}, true, {0, 0});
    EXPECT_EQ(paint.getTexture()->readPixels().pixels, before.pixels);
}
