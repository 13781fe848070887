// Saving a render texture through the image writer: read back a strip a frame on the main thread, then
// turned upright, unpremultiplied, encoded and written on the writer's thread; what the file holds, how
// many frames the read takes, and what the read learns about the picture's opacity.
#include <filesystem>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class ImageWriterTest : public EngineTest {
  protected:
    ImageWriter& writer() { return director().imageWriter(); }

    // A picture with a stripe near the top, so that an upside-down or shifted read shows, over a sheet
    // that is opaque or, when `seeThrough`, drawn at opacity 200.
    std::shared_ptr<RenderTexture> paintedTexture(bool seeThrough) {
        auto texture = std::make_shared<RenderTexture>(768, 1024, "painted");
        auto sheet = Sprite::createWithTexture(solidTexture("writer_sheet", 768, 1024, {200, 120, 40, 255}));
        sheet->setPosition(384, 512);
        sheet->setOpacity(seeThrough ? 200 : 255);
        auto stripe = Sprite::createWithTexture(solidTexture("writer_stripe", 768, 3, {10, 250, 90, 255}));
        stripe->setPosition(384, 900);
        texture->beginWithClear(0, 0, 0, 0);
        texture->drawNode(*sheet);
        texture->drawNode(*stripe);
        texture->end();
        return texture;
    }
};

} // namespace

TEST_F(ImageWriterTest, ARenderTextureIsReadAStripAFrameAndItsFileHoldsWhatReadPixelsSees) {
    const std::string dir = tempDir();
    for (bool seeThrough : {true, false}) {
        SCOPED_TRACE(seeThrough ? "partly transparent" : "opaque everywhere");
        const std::string path = dir + (seeThrough ? "/see_through.png" : "/opaque.png");
        std::shared_ptr<RenderTexture> texture = paintedTexture(seeThrough);
        const Image expected = texture->readPixels();
        const TexturePtr picture = texture->getTexture();
        int answers = 0;
        bool written = false;
        writer().saveRenderTexture(path, texture, [&](bool ok) {
            ++answers;
            written = ok;
        });
        texture.reset(); // its owner lets go: the writer holds it until it is read

        // 1024 rows of 768 pixels, 128 a frame: nothing reaches the worker before the eighth frame.
        const int strips = 1024 / static_cast<int>(ImageWriter::kStripBytes / (768 * 4));
        for (int frame = 1; frame < strips; ++frame) {
            director().step(testing_support::kFrame);
            ASSERT_FALSE(std::filesystem::exists(path)) << "frame " << frame;
        }
        EXPECT_FALSE(picture->isOpaque()) << "not known before it is read";
        frames(2); // the last strip, then the answer
        EXPECT_EQ(answers, 1);
        EXPECT_TRUE(written);
        EXPECT_EQ(picture->isOpaque(), !seeThrough);

        const Image file = loadImageFile(path);
        ASSERT_EQ(file.width, expected.width);
        ASSERT_EQ(file.height, expected.height);
        EXPECT_TRUE(file.pixels == expected.pixels) << "top row first, straight alpha, as readPixels";
    }
}

TEST_F(ImageWriterTest, DrawingIntoATextureForgetsThatItWasOpaque) {
    std::shared_ptr<RenderTexture> texture = paintedTexture(false);
    writer().saveRenderTexture(tempDir() + "/shot.png", texture, nullptr);
    writer().waitIdle();
    ASSERT_TRUE(texture->getTexture()->isOpaque());
    texture->begin();
    texture->end();
    EXPECT_FALSE(texture->getTexture()->isOpaque());
    texture->getTexture()->setOpaque(true);
    texture->clear(0, 0, 0, 0);
    EXPECT_FALSE(texture->getTexture()->isOpaque());
}

TEST_F(ImageWriterTest, WhatCannotBeReadOrWrittenIsAnsweredFalse) {
    struct Case {
        const char* what;
        std::shared_ptr<RenderTexture> texture;
        std::string path;
    };
    const std::string dir = tempDir();
    const Case cases[] = {
        {"no texture", nullptr, dir + "/none.png"},
        {"a texture of no size", std::make_shared<RenderTexture>(0, 0), dir + "/empty.png"},
        {"a directory that is not there", paintedTexture(false), dir + "/missing/shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int answers = 0;
        bool written = true;
        writer().saveRenderTexture(c.path, c.texture, [&](bool ok) {
            ++answers;
            written = ok;
        });
        writer().waitIdle();
        frames(1);
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(written);
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}
