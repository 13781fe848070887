// Sprites and the texture cache: missing pictures, sharing, dropping, batching, tint and blend.
#include <GLES2/gl2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
// Adds nothing to the fixture, so helpers such as tempDir(), render() and warningCount() come from
// EngineTest; the empty subclass just groups these tests under their own suite name.
class SpriteTest : public EngineTest {};
} // namespace

TEST_F(SpriteTest, MissingOrBrokenPictureGivesAnEmptySpriteAndOneWarning) {
    const std::string dir = tempDir();
    { std::ofstream(dir + "/broken.png") << "not a picture"; }
    FileUtils::instance().setSearchPaths({dir});
    // Both ways to fail are covered: the first name has no file behind it, the second has a file
    // whose bytes don't decode.
    for (const char* name : {"no_such_picture.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // Warnings are counted as a difference, so those raised by an earlier pass of the loop
        // don't matter.
        const int warningsBefore = warningCount();
        auto a = Sprite::create(name);
        auto b = Sprite::create(name);
        EXPECT_TRUE(a->isEmpty());
        EXPECT_EQ(a->getContentSize().width, 0);
        EXPECT_EQ(b->getBoundingBox().size.height, 0);
        EXPECT_EQ(warningCount() - warningsBefore, 1) << "one warning per file, not per sprite";
        // The move leaves a null, so every check on it has to come before this line.
        show(std::make_unique<Layer>())->addChild(std::move(a));
        render(); // drawing an empty sprite is harmless
    }
}

// The GL context hands its largest texture side to the decoder when it starts; a picture over it gives
// an empty sprite and one warning. This GPU takes 16384, so a smaller one stands in for a phone's.
TEST_F(SpriteTest, PictureOverTheGpusLargestTextureGivesAnEmptySpriteAndOneWarning) {
    GLint gpuSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gpuSide);
    EXPECT_EQ(maxDecodeSide(), std::min(int(gpuSide), kMaxImageSide));

    const std::string dir = tempDir();
    Image picture;
    // 65 is one over the limit of 64 set below while the height of 8 is well within it, so the
    // width alone must cause the refusal.
    picture.width = 65;
    picture.height = 8;
    picture.pixels.assign(size_t(65) * 8 * 4, 200);
    ASSERT_TRUE(savePng(dir + "/wide.png", picture));
    FileUtils::instance().setSearchPaths({dir});
    // Lowered only after the ASSERT on savePng, since a failed ASSERT returns at once and would
    // leave the small limit in force.
    setMaxDecodeSide(64);
    const int warningsBefore = warningCount();
    auto sprite = Sprite::create("wide.png");
    setMaxDecodeSide(gpuSide);
    EXPECT_TRUE(sprite->isEmpty());
    EXPECT_EQ(sprite->getContentSize().width, 0);
    EXPECT_EQ(warningCount() - warningsBefore, 1);
}

TEST_F(SpriteTest, AFileThatFailedIsTriedAgainOnceItIsWrittenAnew) {
    const std::string dir = tempDir();
    { std::ofstream(dir + "/later.png") << "not yet"; }
    FileUtils::instance().setSearchPaths({dir});
    EXPECT_TRUE(Sprite::create("later.png")->isEmpty());
    Image img;
    img.width = 3, img.height = 2;
    img.pixels.assign(3 * 2 * 4, 255);
    // Backdating the bad file by an hour makes the stamp of the later rewrite clearly different,
    // even where file times are coarse.
    std::filesystem::last_write_time(dir + "/later.png",
                                     std::filesystem::file_time_type::clock::now() -
                                         std::chrono::hours(1)); // an older stamp for the bad file
    // The new stamp alone doesn't help: the bytes are still no picture, so the sprite stays empty.
    EXPECT_TRUE(Sprite::create("later.png")->isEmpty());
    ASSERT_TRUE(savePng(dir + "/later.png", img));
    EXPECT_EQ(Sprite::create("later.png")->getContentSize(), (Size{3, 2}));
}

TEST_F(SpriteTest, PicturesAreSharedAndUnusedOnesDropped) {
    const std::string dir = tempDir();
    Image img;
    img.width = 8, img.height = 4;
    img.pixels.assign(8 * 4 * 4, 200);
    ASSERT_TRUE(savePng(dir + "/pic.png", img));
    FileUtils::instance().setSearchPaths({dir});
    TextureCache& cache = director().textureCache();
    // Clears unused leftovers before the baseline is taken; otherwise the later sweeps could drop
    // them too and bytesHeld() would end below bytesBefore.
    cache.removeUnusedTextures();
    const size_t bytesBefore = cache.bytesHeld();
    auto a = Sprite::create("pic.png");
    auto b = Sprite::create("pic.png");
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), (Size{8, 4}));
    // Two sprites add the picture once: 8 x 4 pixels at 4 bytes each is 128 bytes, not 256.
    EXPECT_EQ(cache.bytesHeld(), bytesBefore + 8 * 4 * 4);
    a.reset();
    cache.removeUnusedTextures();
    EXPECT_NE(cache.find("pic.png"), nullptr) << "still used by b";
    b.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find("pic.png"), nullptr);
    EXPECT_EQ(cache.bytesHeld(), bytesBefore);
}

TEST_F(SpriteTest, ChangingTheTextureChangesTheSize) {
    auto s = Sprite::createWithTexture(solidTexture("small", 10, 20, {255, 255, 255, 255}));
    EXPECT_EQ(s->getContentSize(), (Size{10, 20}));
    s->setTexture(solidTexture("big", 30, 40, {255, 255, 255, 255}));
    EXPECT_EQ(s->getContentSize(), (Size{30, 40}));
    // The std::string argument selects the overload taking a file name. A failed load replaces the
    // old texture, so the 30 x 40 size must not linger.
    s->setTexture(std::string("no_such_picture.png"));
    EXPECT_TRUE(s->isEmpty());
    EXPECT_EQ(s->getContentSize(), (Size{0, 0}));
}

TEST_F(SpriteTest, ConsecutiveSpritesGoOutInOneDrawCallUntilTheBlendChanges) {
    auto layer = std::make_unique<Layer>();
    std::vector<TexturePtr> textures;
    for (int i = 0; i < 3; ++i)
        textures.push_back(solidTexture("batch" + std::to_string(i), 4, 4, {255, 255, 255, 255}));
    // 30 sprites of three textures (10 each), then one with a different blend in the middle group.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < 10; ++i)
            layer->addChild(Sprite::createWithTexture(textures[t]))->setPosition(10.0f * i, 10);
    show(std::move(layer));
    Renderer& r = director().renderer();
    // Counters are reset before each frame so that drawCalls() covers a single render.
    r.resetStats();
    render();
    EXPECT_EQ(r.drawCalls(), 1) << "three textures fit one batch";

    // The layer pointer was moved away, so the sprite is reached through the scene. Child 15 is
    // the sixth sprite of the second texture, as children 10 to 19 share it.
    Sprite* odd =
        static_cast<Sprite*>(director().getRunningScene()->getChildren()[0]->getChildren()[15].get());
    // Draw order must be kept, so the odd sprite splits the run into 15 before it, itself, and 14
    // after it: three calls.
    odd->setBlendFunc({0x0302 /*GL_SRC_ALPHA*/, 0x0303});
    r.resetStats();
    render();
    EXPECT_EQ(r.drawCalls(), 3);
}

TEST_F(SpriteTest, TintMultipliesAndFlipMirrorsThePictureNotTheBox) {
    Image img; // left half red, right half blue
    img.width = 20, img.height = 10;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool left = x < 10;
            img.pixels.insert(img.pixels.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
        }
    auto tex = director().textureCache().addImage(img, "halves");
    auto layer = std::make_unique<Layer>();
    Sprite* s = layer->addChild(Sprite::createWithTexture(tex));
    // Scaled to 200 x 100 around (384, 512), the picture spans x 284 to 484. The probes at 300 and
    // 468 lie 84 either side of the centre, one in each half.
    s->setScale(10);
    s->setPosition(384, 512);
    show(std::move(layer));
    EXPECT_EQ(pixelAt(render(), 300, 512), (Color4B{255, 0, 0, 255}));
    // Taken before the flip, to compare with the box afterwards.
    const Rect box = s->getBoundingBox();
    s->setFlippedX(true);
    EXPECT_EQ(pixelAt(render(), 300, 512), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(s->getBoundingBox().minX(), box.minX());
    s->setColor({128, 255, 255});
    // After the flip the right side shows the red half, so its red of 255 times 128/255 gives 128.
    EXPECT_EQ(pixelAt(render(), 468, 512).r, 128);
}
