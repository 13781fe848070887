// SpriteWithHue drawn through real GL: hue rotation of known colours, opacity, tint, shared draw calls.
#include <cmath>
#include <numbers>

#include "common/sprite_with_hue.h"
#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::expectColourNear;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The test picture: five vertical bands of 16 x 16 texels, drawn at scale 2 so each band is 32 units wide.
constexpr Color4B kBands[] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}, {200, 100, 50, 255}};
constexpr int kBandCount = 5, kBand = 16;
constexpr Vec2 kCentre{384, 512};

class SpriteWithHueTest : public EngineTest {
  protected:
    TexturePtr bandsTexture(const std::string& key = "hue_test_bands.png") {
        Image img;
        img.width = kBand * kBandCount;
        img.height = kBand;
        img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color4B c = kBands[x / kBand];
                uint8_t* p = &img.pixels[(static_cast<size_t>(y) * img.width + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        return director().textureCache().addImage(img, key);
    }
    // Design point at the middle of band i of a bands sprite centred on `centre` at scale 2.
    static Vec2 bandPoint(int i, Vec2 centre = kCentre) {
        return {centre.x + (i - (kBandCount - 1) / 2.0f) * 2 * kBand, centre.y};
    }
    // Shows `layer` at once, in place of whatever an earlier case of a table showed.
    template <class T> T* showNow(std::unique_ptr<T> layer) {
        director().endAllScenes();
        return show(std::move(layer));
    }
    // A layer with an optional full-screen background of one colour.
    std::unique_ptr<Layer> layerOver(Color4B background) {
        auto layer = std::make_unique<Layer>();
        if (background.a) {
            Sprite* bg =
                layer->addChild(Sprite::createWithTexture(solidTexture("hue_test_bg", 8, 8, background)), -1);
            bg->setPosition(384, 512);
            bg->setScale(96, 128);
        }
        return layer;
    }
};

} // namespace

TEST_F(SpriteWithHueTest, HueTurnsColoursAboutTheGreyAxis) {
    struct Case {
        const char* name;
        float hue;
        Color4B want[kBandCount]; // red, green, blue, white, orange after the turn
    };
    const Case cases[] = {
        {"0 leaves the picture unchanged",
         0,
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {200, 100, 50}}},
        {"2pi/3 turns red to green, green to blue",
         2 * kPi / 3,
         {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {255, 255, 255}, {50, 200, 100}}},
        {"pi gives (-1/3, 2/3, 2/3) for red, clamped",
         kPi,
         {{0, 170, 170}, {170, 0, 170}, {170, 170, 0}, {255, 255, 255}, {33, 133, 183}}},
        {"only the sine and cosine matter",
         2 * kPi / 3 - 4 * kPi,
         {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {255, 255, 255}, {50, 200, 100}}},
    };
    for (const Case& c : cases) {
        auto layer = layerOver({});
        SpriteWithHue* s = layer->addChild(SpriteWithHue::createWithTexture(bandsTexture()));
        s->setPosition(kCentre);
        s->setScale(2);
        s->setHue(c.hue);
        EXPECT_FLOAT_EQ(s->getHue(), c.hue);
        showNow(std::move(layer));
        const Image img = render();
        for (int i = 0; i < kBandCount; ++i)
            expectColourNear(pixelAt(img, bandPoint(i).x, bandPoint(i).y), c.want[i], 2,
                             std::string(c.name) + ", band " + std::to_string(i));
    }
}

TEST_F(SpriteWithHueTest, HueMatrixIsAPureRotationAboutGrey) {
    SpriteWithHue::ColorMatrix m{};
    SpriteWithHue::hueMatrix(m, 0);
    const SpriteWithHue::ColorMatrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], identity[i], 1e-6) << i;

    // Red as a row vector is the first row: at pi it goes below zero, which the screen cannot show.
    SpriteWithHue::hueMatrix(m, kPi);
    EXPECT_NEAR(m[0], -1.0f / 3, 1e-5);
    EXPECT_NEAR(m[1], 2.0f / 3, 1e-5);
    EXPECT_NEAR(m[2], 2.0f / 3, 1e-5);
    for (float angle : {0.3f, 1.0f, 2.5f, 4.0f}) {
        SpriteWithHue::hueMatrix(m, angle);
        for (int c = 0; c < 3; ++c) // grey stays grey: every column sums to 1, no luminance weighting
            EXPECT_NEAR(m[c] + m[3 + c] + m[6 + c], 1.0f, 1e-5) << "angle " << angle << " column " << c;
    }
}

TEST_F(SpriteWithHueTest, OpacityScalesColourAndAlphaTogether) {
    // Over mid grey, a wrong colour scale shows in red and a wrong alpha scale in green.
    const TexturePtr red = solidTexture("hue_test_red", 32, 32, {255, 0, 0, 255});
    const TexturePtr halfRed = solidTexture("hue_test_half_red", 32, 32, {255, 0, 0, 128});
    struct Case {
        const char* name;
        TexturePtr texture;
        uint8_t opacity, parentOpacity;
        Color4B want;
    };
    const Case cases[] = {
        {"opaque at 255", red, 255, 255, {255, 0, 0}},
        {"opaque at 128", red, 128, 255, {192, 64, 64}},
        {"a cascading parent at 128", red, 255, 128, {192, 64, 64}},
        {"half-transparent texel at 255: no fringe", halfRed, 255, 255, {192, 64, 64}},
        {"half-transparent texel at 128", halfRed, 128, 255, {160, 96, 96}},
    };
    for (const Case& c : cases) {
        auto layer = layerOver({128, 128, 128, 255});
        Node* parent = layer->addChild(Node::create());
        parent->setCascadeOpacityEnabled(true);
        parent->setOpacity(c.parentOpacity);
        SpriteWithHue* s = parent->addChild(SpriteWithHue::createWithTexture(c.texture));
        s->setPosition(kCentre);
        s->setOpacity(c.opacity);
        showNow(std::move(layer));
        expectColourNear(pixelAt(render(), kCentre.x, kCentre.y), c.want, 2, c.name);
    }
}

TEST_F(SpriteWithHueTest, OpacityChangesAreFollowedBothWays) {
    auto layer = layerOver({128, 128, 128, 255});
    Node* parent = layer->addChild(Node::create());
    parent->setCascadeOpacityEnabled(true);
    SpriteWithHue* s = parent->addChild(
        SpriteWithHue::createWithTexture(solidTexture("hue_test_red", 32, 32, {255, 0, 0, 255})));
    s->setPosition(kCentre);
    s->setHue(2 * kPi / 3);
    show(std::move(layer));
    s->setOpacity(128);
    expectColourNear(pixelAt(render(), kCentre.x, kCentre.y), {64, 192, 64}, 2,
                     "own opacity 128, turned green");
    s->setOpacity(255);
    expectColourNear(pixelAt(render(), kCentre.x, kCentre.y), {0, 255, 0}, 2, "back to 255");
    parent->setOpacity(128);
    expectColourNear(pixelAt(render(), kCentre.x, kCentre.y), {64, 192, 64}, 2, "parent at 128");
    parent->setOpacity(255);
    expectColourNear(pixelAt(render(), kCentre.x, kCentre.y), {0, 255, 0}, 2, "parent back to 255");
    EXPECT_FLOAT_EQ(s->getAlpha(), 1.0f);
}

TEST_F(SpriteWithHueTest, TintHasNoVisibleEffect) {
    auto layer = layerOver({});
    SpriteWithHue* plain = layer->addChild(SpriteWithHue::createWithTexture(bandsTexture()));
    plain->setPosition(kCentre);
    plain->setScale(2);
    plain->setHue(2 * kPi / 3);
    plain->setColor({0, 0, 255});
    show(std::move(layer));
    const Image img = render();
    expectColourNear(pixelAt(img, bandPoint(0).x, bandPoint(0).y), {0, 255, 0}, 2,
                     "red turned green, untinted");
    expectColourNear(pixelAt(img, bandPoint(3).x, bandPoint(3).y), {255, 255, 255}, 2, "white stays white");
}

// Hue sprites of several hues, with plain sprites between them, go out in one draw call; each keeps its
// own hue and the plain sprites their own colours.
TEST_F(SpriteWithHueTest, ManySpritesShareOneDrawCallButKeepTheirOwnHues) {
    auto layer = layerOver({});
    const TexturePtr red = solidTexture("hue_test_red", 32, 32, {255, 0, 0, 255});
    const TexturePtr grey = solidTexture("hue_test_grey", 32, 32, {90, 90, 90, 255});
    std::vector<SpriteWithHue*> sprites;
    for (int i = 0; i < 12; ++i) {
        SpriteWithHue* s = layer->addChild(SpriteWithHue::createWithTexture(red));
        s->setPosition(100 + 50 * i, 300);
        s->setHue(i % 3 * 2 * kPi / 3); // red, green, blue, red, ...
        sprites.push_back(s);
        Sprite* between = layer->addChild(Sprite::createWithTexture(grey));
        between->setPosition(100 + 50 * i, 400);
        between->setColor({255, 128, 0});
    }
    EXPECT_NE(sprites[0]->getProgramState(), sprites[1]->getProgramState()) << "hues are per sprite";

    show(std::move(layer));
    director().renderer().resetStats();
    const Image img = render();
    EXPECT_EQ(director().renderer().drawCalls(), 1);
    const Color4B want[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 12; ++i) {
        expectColourNear(pixelAt(img, 100 + 50 * i, 300), want[i % 3], 2, "sprite " + std::to_string(i));
        expectColourNear(pixelAt(img, 100 + 50 * i, 400), {90, 45, 0}, 1, "plain " + std::to_string(i));
    }
}

TEST_F(SpriteWithHueTest, PicturesByFileAndRectangle) {
    bandsTexture("hue_test_file.png");
    auto layer = layerOver({});
    // Texel rectangle of the green band (origin top left).
    SpriteWithHue* part =
        layer->addChild(SpriteWithHue::create("hue_test_file.png", Rect{{16, 0}, {16, 16}}));
    part->setPosition(200, 200);
    part->setHue(2 * kPi / 3);
    EXPECT_EQ(part->getContentSize(), (Size{16, 16}));

    SpriteWithHue* swapped = layer->addChild(
        SpriteWithHue::createWithTexture(solidTexture("hue_test_dot", 4, 4, {255, 0, 0, 255})));
    swapped->setPosition(kCentre);
    swapped->setHue(kPi);
    swapped->setTexture("hue_test_file.png");
    swapped->setScale(2);
    EXPECT_EQ(swapped->getContentSize(), (Size{kBand * kBandCount, kBand})) << "the whole new picture";
    EXPECT_FLOAT_EQ(swapped->getHue(), kPi) << "a new picture keeps the hue";

    show(std::move(layer));
    const Image img = render();
    expectColourNear(pixelAt(img, 200, 200), {0, 0, 255}, 2, "green band turned blue");
    expectColourNear(pixelAt(img, bandPoint(0).x, bandPoint(0).y), {0, 170, 170}, 2, "new picture, same hue");
    expectColourNear(pixelAt(img, bandPoint(4).x, bandPoint(4).y), {33, 133, 183}, 2,
                     "new picture, same hue");
}

TEST_F(SpriteWithHueTest, MissingPictureGivesAnEmptyUsableSprite) {
    const int warningsBefore = warningCount();
    auto layer = layerOver({});
    SpriteWithHue* s = layer->addChild(SpriteWithHue::create("no_such_hue_picture.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(s->getBoundingBox().size, (Size{0, 0}));
    s->setPosition(kCentre);
    s->setHue(1);
    s->setOpacity(100);
    s->setTexture("no_such_hue_picture.png");
    show(std::move(layer));
    const Color4B p = pixelAt(render(), kCentre.x, kCentre.y);
    EXPECT_EQ(p, (Color4B{0, 0, 0, 255})) << "nothing drawn";
    EXPECT_EQ(warningCount() - warningsBefore, 1) << "one warning for the file";
}
