#include "engine/skeleton/texture_atlas.h"

#include <gtest/gtest.h>

#include <string>

using engine::AtlasRegion;
using engine::TextureAtlas;
using engine::Vec2;

namespace {

// Two pages in the older spelling, with the exporter's leading blank line and Windows line ends on the
// second page. "turned" is packed a quarter turn counter-clockwise: 8 x 20 upright, 20 x 8 on the page.
const char* kOldAtlas = "\n"
                        "first.png\n"
                        "size: 64,32\n"
                        "format: RGBA8888\n"
                        "filter: Linear,Linear\n"
                        "repeat: none\n"
                        "plain\n"
                        "  rotate: false\n"
                        "  xy: 2, 6\n"
                        "  size: 16, 10\n"
                        "  orig: 20, 14\n"
                        "  offset: 1, 3\n"
                        "  index: -1\n"
                        "turned\n"
                        "  rotate: true\n"
                        "  xy: 10, 4\n"
                        "  size: 8, 20\n"
                        "  orig: 8, 20\n"
                        "  offset: 0, 0\n"
                        "  index: -1\n"
                        "\r\n"
                        "second.png\r\n"
                        "size: 32, 16\r\n"
                        "format: RGBA8888\r\n"
                        "frame\r\n"
                        "  xy: 0, 0\r\n"
                        "  size: 32, 16\r\n"
                        "  index: 3\r\n";

// The same regions in the newer spelling (bounds, offsets, rotation in degrees), without the blank start.
const char* kNewAtlas = "first.png\n"
                        "   size: 64, 32\n"
                        "   pma: true\n"
                        "plain\n"
                        "   bounds: 2, 6, 16, 10\n"
                        "   offsets: 1, 3, 20, 14\n"
                        "turned\n"
                        "   bounds: 10, 4, 8, 20\n"
                        "   rotate: 90\n"
                        "\n"
                        "second.png\n"
                        "   size: 32, 16\n"
                        "frame\n"
                        "   index: 3\n"
                        "   bounds: 0, 0, 32, 16\n";

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
}

TEST(TextureAtlas, BothSpellingsGiveTheSameRegionsAndUvs) {
    struct Expected {
        const char* name;
        int page;
        int width, height, originalWidth, originalHeight, offsetX, offsetY, degrees, index;
        Vec2 uv[4]; // bottom-left, bottom-right, top-right, top-left of the upright picture
    };
    const Expected expected[] = {
        // Upright: the picture's bottom edge is the lower page row (larger v).
        {"plain",
         0,
         16,
         10,
         20,
         14,
         1,
         3,
         0,
         -1,
         {{2 / 64.f, 16 / 32.f}, {18 / 64.f, 16 / 32.f}, {18 / 64.f, 6 / 32.f}, {2 / 64.f, 6 / 32.f}}},
        // Turned counter-clockwise on the page: the upright top-left lies at the page bottom-left, the
        // upright bottom-left at the page bottom-right, and so on round the rectangle x 10..30, y 4..12.
        {"turned",
         0,
         8,
         20,
         8,
         20,
         0,
         0,
         90,
         -1,
         {{30 / 64.f, 12 / 32.f}, {30 / 64.f, 4 / 32.f}, {10 / 64.f, 4 / 32.f}, {10 / 64.f, 12 / 32.f}}},
        {"frame", 1, 32, 16, 32, 16, 0, 0, 0, 3, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}},
    };
    for (const char* text : {kOldAtlas, kNewAtlas}) {
        TextureAtlas atlas;
        std::string error;
        ASSERT_TRUE(engine::parseTextureAtlas(text, atlas, error)) << error;
        ASSERT_EQ(atlas.pages.size(), 2u);
        EXPECT_EQ(atlas.pages[0].name, "first.png");
        EXPECT_EQ(atlas.pages[1].name, "second.png");
        EXPECT_EQ(atlas.pages[1].width, 32);
        EXPECT_EQ(atlas.pages[1].height, 16);
        ASSERT_EQ(atlas.regions.size(), 3u);
        for (const Expected& e : expected) {
            const AtlasRegion* r = atlas.findRegion(e.name);
            ASSERT_NE(r, nullptr) << e.name;
            EXPECT_EQ(r->page, e.page) << e.name;
            EXPECT_EQ(r->width, e.width) << e.name;
            EXPECT_EQ(r->height, e.height) << e.name;
            EXPECT_EQ(r->originalWidth, e.originalWidth) << e.name;
            EXPECT_EQ(r->originalHeight, e.originalHeight) << e.name;
            EXPECT_EQ(r->offsetX, e.offsetX) << e.name;
            EXPECT_EQ(r->offsetY, e.offsetY) << e.name;
            EXPECT_EQ(r->degrees, e.degrees) << e.name;
            EXPECT_EQ(r->index, e.index) << e.name;
            for (int i = 0; i < 4; ++i)
                expectNear(r->uv[i], e.uv[i], std::string(e.name) + " corner " + std::to_string(i));
        }
    }
}

TEST(TextureAtlas, HalfAndThreeQuarterTurnsMoveTheCornersOnFurther) {
    // A 4 x 2 picture on an 8 x 8 page at (0, 0): the page rectangle is 4 x 2 for a half turn, 2 x 4
    // for three quarters, and the upright bottom-left sits at the page corner two or three steps on.
    const char* text = "p.png\nsize: 8,8\nhalf\n  rotate: 180\n  xy: 0, 0\n  size: 4, 2\n"
                       "three\n  rotate: 270\n  xy: 0, 0\n  size: 4, 2\n";
    TextureAtlas atlas;
    std::string error;
    ASSERT_TRUE(engine::parseTextureAtlas(text, atlas, error)) << error;
    const AtlasRegion* half = atlas.findRegion("half");
    const AtlasRegion* three = atlas.findRegion("three");
    ASSERT_TRUE(half && three);
    expectNear(half->uv[0], {0.5f, 0}, "half, bottom-left");    // page top-right
    expectNear(half->uv[2], {0, 0.25f}, "half, top-right");     // page bottom-left
    expectNear(three->uv[0], {0, 0}, "three, bottom-left");     // page top-left
    expectNear(three->uv[1], {0, 0.5f}, "three, bottom-right"); // page bottom-left
}

// Page lines of real exports: premultiplied pages, the newer exports' scale, older pages with no size.
TEST(TextureAtlas, PageSettingsAndPagesWithoutASize) {
    struct Case {
        const char* name;
        std::string text;
        bool pma;
        float scale;
        bool placed;
    } cases[] = {
        {"older page", std::string(kOldAtlas), false, 1, true},
        {"pma line", std::string(kNewAtlas), true, 1, true},
        {"premultipliedAlpha line",
         "p.png\nsize: 64,32\npremultipliedAlpha: true\nplain\n  bounds: 2, 6, 16, 10\n", true, 1, true},
        {"pma false, half scale", "p.png\nsize: 32,16\npma: false\nscale: 0.5\nplain\n  bounds: 1, 3, 8, 5\n",
         false, 0.5f, true},
        {"no size line", "p.png\nformat: RGBA8888\nplain\n  xy: 2, 6\n  size: 16, 10\n", false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureAtlas atlas;
        std::string error;
        ASSERT_TRUE(engine::parseTextureAtlas(c.text, atlas, error)) << error;
        EXPECT_EQ(atlas.pages[0].premultipliedAlpha, c.pma);
        EXPECT_FLOAT_EQ(atlas.pages[0].scale, c.scale);
        EXPECT_EQ(atlas.pages[0].placed(), c.placed);
    }

    // A page without a size takes its picture's; its regions then get their page coordinates, and a
    // picture too small for them is refused.
    TextureAtlas atlas;
    std::string error;
    ASSERT_TRUE(engine::parseTextureAtlas("p.png\nplain\n  xy: 2, 6\n  size: 16, 10\n", atlas, error));
    TextureAtlas small = atlas;
    EXPECT_FALSE(engine::placeAtlasPage(small, 0, 16, 16, error));
    EXPECT_NE(error.find("outside"), std::string::npos) << error;
    EXPECT_FALSE(small.pages[0].placed());
    ASSERT_TRUE(engine::placeAtlasPage(atlas, 0, 64, 32, error)) << error;
    const AtlasRegion* plain = atlas.findRegion("plain");
    ASSERT_NE(plain, nullptr);
    expectNear(plain->uv[0], {2 / 64.f, 16 / 32.f}, "bottom-left");
    expectNear(plain->uv[2], {18 / 64.f, 6 / 32.f}, "top-right");
}

TEST(TextureAtlas, UnusableTextIsRefusedWithAReasonAndLeavesNothing) {
    const std::string page = "p.png\nsize: 16,16\n";
    struct Case {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty text", ""},
        {"only blank lines", "\n\n  \n"},
        {"a property before any page", "size: 16,16\np.png\n"},
        {"a scale that is no number", "p.png\nsize: 16,16\nscale: half\n"},
        {"a scale of zero", "p.png\nsize: 16,16\nscale: 0\n"},
        {"a pma that is neither true nor false", "p.png\nsize: 16,16\npma: yes\n"},
        {"a page of zero size", "p.png\nsize: 0,16\n"},
        {"a negative region size", page + "r\n  xy: 0, 0\n  size: -4, 4\n"},
        {"a negative original size", page + "r\n  xy: 0, 0\n  size: 4, 4\n  orig: 4, -1\n"},
        {"a region past the page edge", page + "r\n  xy: 10, 0\n  size: 8, 4\n"},
        {"a turned region past the page edge", page + "r\n  rotate: true\n  xy: 0, 10\n  size: 8, 4\n"},
        {"a negative position", page + "r\n  xy: -1, 0\n  size: 4, 4\n"},
        {"a rotation that is no quarter turn", page + "r\n  rotate: 45\n  xy: 0, 0\n  size: 4, 4\n"},
        {"a word for a number", page + "r\n  xy: 1, two\n  size: 4, 4\n"},
        {"too few numbers", page + "r\n  xy: 1\n  size: 4, 4\n"},
        {"too many numbers", page + "r\n  xy: 1, 2, 3\n  size: 4, 4\n"},
        {"a number beyond any texture", page + "r\n  xy: 0, 0\n  size: 99999999999, 4\n"},
        {"text beyond the cap", std::string(engine::kMaxAtlasTextBytes + 1, '\n')},
    };
    for (const Case& c : cases) {
        TextureAtlas atlas;
        atlas.pages.push_back({"stale.png", 1, 1});
        std::string error;
        EXPECT_FALSE(engine::parseTextureAtlas(c.text, atlas, error)) << c.why;
        EXPECT_FALSE(error.empty()) << c.why;
        EXPECT_TRUE(atlas.pages.empty() && atlas.regions.empty()) << c.why;
    }
}

} // namespace
