// The nodes over the particle, progress and skeleton cores: loading, drawing, and bad files.
#include <filesystem>
#include <fstream>

#include "engine/particles/plist.h"
#include "harness/binary_plist_writer.h"
#include "harness/embedded_data.h"
#include "harness/engine_fixture.h"
#include "harness/tiff_writer.h"

using namespace engine;
using testing_support::base64;
using testing_support::EngineTest;
using testing_support::gzip;

namespace {

class EffectNodesTest : public EngineTest {};

// Particles 30 pixels across, opaque white from birth to death.
constexpr const char* kBigWhiteParticles = R"(<key>startParticleSize</key><real>30</real>
<key>finishParticleSize</key><real>30</real>
<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>1</real>
<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>
<key>finishColorRed</key><real>1</real><key>finishColorGreen</key><real>1</real>
<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>)";

// A white square emitter texture and an effect that shoots big white particles straight up.
std::string writeEffect(const std::string& dir, float speed, float duration) {
    // All bytes 255 make an opaque white picture, so the particles' colour on screen comes from
    // the effect's own colour keys.
    Image img;
    img.width = img.height = 8;
    img.pixels.assign(8 * 8 * 4, 255);
    savePng(dir + "/square.png", img);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // when the function returns. A duration of -1 emits without end; a positive one is in seconds.
    std::ofstream(dir + "/up.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>50</integer>
<key>duration</key><real>)" << duration
                                     << R"(</real>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>1.0</real>
<key>speed</key><real>)" << speed << R"(</real>
<key>angle</key><real>90</real>
)" << kBigWhiteParticles << R"(
<key>blendFuncSource</key><integer>770</integer>
<key>blendFuncDestination</key><integer>771</integer>
<key>textureFileName</key><string>square.png</string>
</dict></plist>)";
    // A bare name, so the caller has to put `dir` on the search path before loading it.
    return "up.plist";
}

// A still effect of big particles at the emitter, with the given life and texture keys, as an editor
// writes the file (`prefix` before the XML declaration).
std::string stillEffect(const std::string& prefix, const std::string& life, const std::string& texture) {
    // `life` and `texture` are pasted in as whole key and value pairs, which lets a case leave a
    // key out altogether. Speed 0 keeps the particles on the emitter, where the test samples its
    // pixel.
    return prefix + R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>40</integer>
<key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
)" + life + R"(
<key>speed</key><real>0</real>
)" + kBigWhiteParticles +
           R"(
<key>blendFuncSource</key><integer>1</integer>
<key>blendFuncDestination</key><integer>771</integer>
)" + texture +
           "\n</dict></plist>";
}

} // namespace

TEST_F(EffectNodesTest, ParticlesAreDrawnAndStayWhereEmittedWhenTheNodeMoves) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    Layer* layer = show(std::make_unique<Layer>());
    // Speed 0 and endless emission: a particle that moves could then only have been carried along
    // by the node.
    ParticleSystem* effect = layer->addChild(ParticleSystem::create(writeEffect(dir, 0, -1)));
    ASSERT_TRUE(effect->isValid());
    effect->setPosition(200, 300);
    seconds(0.5);
    // 50 particles with a life of one second make 50 a second, so about 25 are alive after half a
    // second; the bound leaves room.
    EXPECT_GT(effect->getParticleCount(), 10);
    EXPECT_EQ(pixelAt(render(), 200, 300), (Color4B{255, 255, 255, 255}));
    effect->setPosition(600, 300);
    frames(6); // 50 a second: a few new ones
    const Image img = render();
    EXPECT_EQ(pixelAt(img, 200, 300).r, 255) << "earlier particles stay behind";
    EXPECT_EQ(pixelAt(img, 600, 300).r, 255) << "new ones come from the new place";
    // Particles reach 15 pixels to either side of their centre, so a lit pixel halfway would mean
    // that old ones were dragged along or new ones spread between the two places.
    EXPECT_EQ(pixelAt(img, 400, 300).r, 0);
}

// Files as the editors write them, each of which once drew nothing: every one must draw its particles,
// in its texture's colour, without a warning.
TEST_F(EffectNodesTest, EffectsAsEditorsWriteThemDrawWithoutAWarning) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    Image red;
    red.width = red.height = 8;
    for (int i = 0; i < 64; ++i) red.pixels.insert(red.pixels.end(), {255, 0, 0, 255});
    savePng(dir + "/red.png", red);
    const std::vector<uint8_t> tiff =
        testing_support::writeTiff({.width = 8, .height = 8, .compression = 5, .pixels = red.pixels});
    // A soft grey particle as editors embed it: grey 100 under half alpha, straight. Twenty of them
    // stacked on black tend to the straight grey, 100; taken as premultiplied they would tend to 200.
    std::vector<uint8_t> softGrey;
    for (int i = 0; i < 64; ++i) softGrey.insert(softGrey.end(), {100, 128});
    const std::vector<uint8_t> softGreyTiff = testing_support::writeTiff(
        {.width = 8, .height = 8, .samples = 2, .compression = 5, .pixels = softGrey});
    const std::string life = "<key>particleLifespan</key><real>1</real>";
    const std::string named = "<key>textureFileName</key><string>red.png</string>";
    auto embedded = [](const std::vector<uint8_t>& bytes) {
        return "<key>textureFileName</key><string>not-shipped.png</string>\n"
               "<key>textureImageData</key><string>" +
               base64(bytes) + "</string>";
    };
    struct Case {
        const char* name;
        std::string text;
        Color4B colour{255, 0, 0, 255};
    } cases[] = {
        {"byte-order mark before the XML", stillEffect("\xEF\xBB\xBF", life, named)},
        {"no emission rate, lifespan 0 with a variance",
         stillEffect("",
                     "<key>particleLifespan</key><real>0</real>"
                     "<key>particleLifespanVariance</key><real>2</real>",
                     named)},
        {"embedded TIFF, raw", stillEffect("", life, embedded(tiff))},
        {"embedded TIFF, gzipped", stillEffect("", life, embedded(gzip(tiff)))},
        {"embedded grey + alpha TIFF", stillEffect("", life, embedded(softGreyTiff)), {100, 100, 100, 255}},
        // Taken from an iOS build: the same effect as a binary property list, and one saved as UTF-16.
        {"binary property list",
         testing_support::writeBinaryPlist(parsePlist(stillEffect("", life, embedded(tiff))).root)},
        {"UTF-16 XML", testing_support::utf16Text(stillEffect("", life, named), false)},
    };
    Layer* layer = show(std::make_unique<Layer>());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "effect" + std::to_string(n++) + ".plist";
        std::ofstream(dir + "/" + file, std::ios::binary) << c.text;
        const int before = warningCount();
        ParticleSystem* effect = layer->addChild(ParticleSystem::create(file));
        effect->setPosition(384, 512);
        EXPECT_TRUE(effect->isValid());
        EXPECT_EQ(warningCount(), before);
        seconds(0.5);
        EXPECT_GT(effect->getParticleCount(), 5);
        testing_support::expectColourNear(pixelAt(render(), 384, 512), c.colour, 3, c.name);
        effect->removeFromParent();
    }
}

TEST_F(EffectNodesTest, FiniteEffectStopsEmittingAndItsNodeStays) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    Layer* layer = show(std::make_unique<Layer>());
    ParticleSystem* effect = layer->addChild(ParticleSystem::create(writeEffect(dir, 50, 0.3f)));
    // Emission ends at 0.3 while particles live for one second, so the effect is inactive here
    // although some are still in flight.
    seconds(0.5);
    EXPECT_FALSE(effect->isActive());
    // The last particle, born at about 0.3, is gone by about 1.3; the check comes at 2.0. The node
    // must still hang in the layer, since an effect that runs out does not remove itself.
    seconds(1.5);
    EXPECT_EQ(effect->getParticleCount(), 0);
    EXPECT_EQ(effect->getParent(), layer);
}

TEST_F(EffectNodesTest, BrokenOrMissingFilesGiveEmptyNodesAndOneWarning) {
    const std::string dir = tempDir();
    // Each of the three files breaks off partway, so the parsers meet an early end of input.
    std::ofstream(dir + "/broken.plist") << "<plist><dict><key>maxParticles</key>";
    std::ofstream(dir + "/broken.json") << "{\"bones\": [";
    std::ofstream(dir + "/broken.atlas") << "page.png\nsize: 4,4\n";
    FileUtils::instance().setSearchPaths({dir});
    Layer* layer = show(std::make_unique<Layer>());
    for (const char* name : {"broken.plist", "missing.plist"}) {
        SCOPED_TRACE(name);
        const int before = warningCount();
        ParticleSystem* e = layer->addChild(ParticleSystem::create(name));
        EXPECT_FALSE(e->isValid());
        // Exactly one: a silent failure and a repeated report are both errors.
        EXPECT_EQ(warningCount() - before, 1);
    }
    for (const char* json : {"broken.json", "missing.json"}) {
        SCOPED_TRACE(json);
        const int before = warningCount();
        // The atlas is broken in both rounds as well, yet a node with two bad files still reports
        // once.
        SkeletonAnimation* s = layer->addChild(SkeletonAnimation::createWithFiles(json, "broken.atlas", 1));
        EXPECT_FALSE(s->isValid());
        // An invalid node must refuse the animation by its return value, without adding a second
        // warning to the count below.
        EXPECT_FALSE(s->setAnimation(0, "Loading", true));
        EXPECT_EQ(warningCount() - before, 1);
    }
    // No expectation follows: stepping and drawing the empty nodes just has to go through without
    // a crash.
    frames(5);
    render();
}

TEST_F(EffectNodesTest, LoadingAnimationFromThePackDrawsAndMoves) {
    Layer* layer = show(std::make_unique<Layer>());
    SkeletonAnimation* anim =
        layer->addChild(SkeletonAnimation::createWithFiles("loading.json", "loading.atlas", 1));
    ASSERT_TRUE(anim->isValid()) << "the asset pack's loading animation";
    anim->setPosition(365, 0);
    ASSERT_TRUE(anim->setAnimation(0, "Loading", true));
    const Image first = render();
    seconds(0.3);
    const Image later = render();
    int lit = 0, changed = 0;
    // Four bytes a pixel, so `i` stands on the red byte each time.
    for (size_t i = 0; i < first.pixels.size(); i += 4) {
        // The sum is taken before the comparison, so this adds 1 for a pixel that is not black.
        lit += first.pixels[i] + first.pixels[i + 1] + first.pixels[i + 2] > 0;
        // Compares the red channel alone, which is enough to tell that the pose has changed.
        changed += first.pixels[i] != later.pixels[i];
    }
    EXPECT_GT(lit, 1000);
    EXPECT_GT(changed, 100) << "the animation plays";
}

// A rig as the editor exports it: a weighted mesh between two bones on a page whose atlas has no size
// line (older layout), and a region on a premultiplied page. The pose is checked in pixels.
TEST_F(EffectNodesTest, MeshesAndPremultipliedPagesDrawInTheirPose) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    // Writes a 16 x 16 picture of one colour, with its bytes exactly as given. The lambda returns
    // nothing because ASSERT_TRUE needs a plain return on failure.
    auto solid = [&](const std::string& name, Color4B c) {
        Image img;
        img.width = img.height = 16;
        for (int i = 0; i < 256; ++i) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
        // Written as is: for the premultiplied page these bytes already are colour times alpha.
        std::vector<uint8_t> png;
        ASSERT_TRUE(encodePng(img, png));
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    solid("green.png", {0, 255, 0, 255});
    // Full red at half alpha, already multiplied: 255 * 128 / 255 = 128.
    solid("pma.png", {128, 0, 0, 128});
    // The two pages use different layouts: "skin" gives its place by xy and size lines, "glass" by
    // a single bounds line, and its page carries the pma mark.
    std::ofstream(dir + "/rig.atlas")
        << "\ngreen.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
           "skin\n  rotate: false\n  xy: 0, 0\n  size: 16, 16\n  orig: 16, 16\n"
           "  offset: 0, 0\n  index: -1\n"
           "\npma.png\nsize: 16, 16\nformat: RGBA8888\npma: true\n"
           "glass\n  bounds: 0, 0, 16, 16\n";
    // Bone b at (384, 300); c 200 above it. The mesh's bottom corners hang on b, its top ones on c, so
    // moving c 200 to the right shears the mesh.
    std::ofstream(dir + "/rig.json") << R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 384, "y": 300},
                {"name": "c", "parent": "b", "y": 200}],
      "slots": [{"name": "body", "bone": "b", "attachment": "body"},
                {"name": "glass", "bone": "root", "attachment": "glass"}],
      "skins": [{"name": "default", "attachments": {
        "body": {"body": {"type": "mesh", "path": "skin", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
                          "triangles": [0, 1, 2, 2, 3, 0], "hull": 4,
                          "vertices": [1, 1, -50, 0, 1,  1, 1, 50, 0, 1,  1, 2, 50, 0, 1,  1, 2, -50, 0, 1]}},
        "glass": {"glass": {"x": 150, "y": 800, "width": 64, "height": 64}}}}],
      "animations": {"shear": {"bones": {"c": {"translate": [{"time": 0}, {"time": 1, "x": 200}]}}}}})";
    Layer* layer = show(std::make_unique<Layer>());
    const int before = warningCount();
    SkeletonAnimation* rig = layer->addChild(SkeletonAnimation::createWithFiles("rig.json", "rig.atlas", 1));
    ASSERT_TRUE(rig->isValid());
    EXPECT_EQ(warningCount(), before);

    // A mesh vertex is written as bone count, bone index, x, y and weight. So "1, 2, 50, 0, 1"
    // hangs wholly on bone 2, which is c, at (384 + 50, 300 + 200) = (434, 500). At rest the box
    // covers x 334..434 and y 300..500.
    Image img = render();
    EXPECT_EQ(pixelAt(img, 384, 400), (Color4B{0, 255, 0, 255})) << "setup: an upright 100 x 200 box";
    // Right of the resting box; the same point must turn green once the mesh has sheared.
    EXPECT_EQ(pixelAt(img, 484, 400).g, 0);
    const Color4B glass = pixelAt(img, 150, 800);
    // Multiplying by alpha a second time would give about 64 instead of 128.
    EXPECT_NEAR(glass.r, 128, 2) << "a premultiplied page is not premultiplied again";
    EXPECT_EQ(glass.g, 0);

    ASSERT_TRUE(rig->setAnimation(0, "shear", false));
    // Just past the last key at 1 s. The animation does not loop, so it holds its end pose with c
    // moved by 200.
    seconds(1.1);
    img = render();
    // Between y 300 and 500 the box now runs from x 334..434 at the bottom to 534..634 at the top.
    EXPECT_EQ(pixelAt(img, 384, 310).g, 255) << "the bottom stays with b";
    // The shift grows evenly with height. At y 400 it is 100, so the box covers x 434..534 and 484
    // is its middle.
    EXPECT_EQ(pixelAt(img, 484, 400).g, 255) << "the middle is halfway over";
    // At y 490 the shift is 190, giving x 524..624.
    EXPECT_EQ(pixelAt(img, 584, 490).g, 255) << "the top went with c";
    // At y 450 the box has moved on to x 484..584, so its old place is empty.
    EXPECT_EQ(pixelAt(img, 384, 450).g, 0);
    // At y 320 the shift is just 20, giving x 354..454: the far right is reached near the top
    // alone.
    EXPECT_EQ(pixelAt(img, 600, 320).g, 0);
}

// Glows and shadows as rigs draw them: one slot per blend mode over a grey backdrop, from a straight
// page and from a premultiplied one holding the same colour. Each mode's pixel is its blend equation over
// the grey, whichever page; slots of one mode next to each other go out in one draw call.
TEST_F(EffectNodesTest, SlotBlendModesDrawWithTheirBlendFunctions) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    auto page = [&](const std::string& name, Color4B c) {
        Image img;
        img.width = img.height = 16;
        for (int i = 0; i < 256; ++i) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
        std::vector<uint8_t> png;
        ASSERT_TRUE(encodePng(img, png)); // the bytes as given, premultiplied or not
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    page("grey.png", {128, 128, 128, 255});
    page("straight.png", {200, 100, 50, 128});
    page("pma.png", {100, 50, 25, 128}); // the same colour, premultiplied
    std::ofstream(dir + "/glow.atlas") << "grey.png\nsize: 16, 16\ngrey\n  bounds: 0, 0, 16, 16\n\n"
                                          "straight.png\nsize: 16, 16\nstraight\n  bounds: 0, 0, 16, 16\n\n"
                                          "pma.png\nsize: 16, 16\npma: true\npma\n  bounds: 0, 0, 16, 16\n";
    const char* modes[] = {"normal", "additive", "multiply", "screen"};
    std::string slots = R"([{"name": "backdrop", "bone": "root", "attachment": "grey"})";
    std::string attachments = R"("backdrop": {"grey": {"x": 384, "y": 250, "width": 768, "height": 500}})";
    for (int m = 0; m < 4; ++m)
        for (const char* row : {"straight", "pma"}) {
            const std::string slot = std::string(row) + "-" + modes[m];
            slots += R"(, {"name": ")" + slot + R"(", "bone": "root", "attachment": ")" + row +
                     R"(", "blend": ")" + modes[m] + R"("})";
            attachments += R"(, ")" + slot + R"(": {")" + row + R"(": {"x": )" +
                           std::to_string(100 + 150 * m) + R"(, "y": )" + (row[0] == 's' ? "350" : "150") +
                           R"(, "width": 100, "height": 100}})";
        }
    std::ofstream(dir + "/glow.json")
        << R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}], "slots": )" << slots
        << R"(], "skins": [{"name": "default", "attachments": {)" << attachments << "}}]}";
    Layer* layer = show(std::make_unique<Layer>());
    const int before = warningCount();
    SkeletonAnimation* glow =
        layer->addChild(SkeletonAnimation::createWithFiles("glow.json", "glow.atlas", 1));
    ASSERT_TRUE(glow->isValid());
    EXPECT_EQ(warningCount(), before) << "every mode is drawn";

    Renderer& renderer = director().renderer();
    renderer.resetStats();
    const Image img = render();
    EXPECT_EQ(renderer.batchBreaks(BatchBreak::Blend), 3) << "a batch ends only where the mode changes";
    // Premultiplied source s of alpha a over the grey g, channel by channel (0..1).
    const float a = 128 / 255.f, g = 128 / 255.f;
    const struct {
        const char* mode;
        float (*blend)(float s, float a, float g);
    } equations[] = {
        {"normal", [](float s, float a, float g) { return s + g * (1 - a); }},
        {"additive", [](float s, float, float g) { return std::min(1.f, s + g); }},
        {"multiply", [](float s, float a, float g) { return s * g + g * (1 - a); }},
        {"screen", [](float s, float, float g) { return s + g * (1 - s); }},
    };
    const float source[3] = {100 / 255.f, 50 / 255.f, 25 / 255.f};
    for (int m = 0; m < 4; ++m) {
        Color4B want{0, 0, 0, 255};
        uint8_t* channel[3] = {&want.r, &want.g, &want.b};
        for (int k = 0; k < 3; ++k) *channel[k] = uint8_t(equations[m].blend(source[k], a, g) * 255 + 0.5f);
        for (float y : {350.f, 150.f})
            testing_support::expectColourNear(pixelAt(img, 100 + 150.f * m, y), want, 3,
                                              std::string(equations[m].mode) +
                                                  (y > 200 ? ", straight page" : ", premultiplied page"));
    }
    testing_support::expectColourNear(pixelAt(img, 700, 250), {128, 128, 128, 255}, 1, "the backdrop");
}

// A leg as rigs build it: thigh and shin (200 each) from a hip at (384, 300), bent by IK so that the
// shoe reaches a target bone, and a marker that a transform constraint keeps 100 below the target. The
// walk moves the target; leg, shoe and marker follow it.
TEST_F(EffectNodesTest, ALegFollowsItsTargetByIkAndAMarkerByATransformConstraint) {
    const std::string dir = tempDir();
    FileUtils::instance().setSearchPaths({dir});
    Image img;
    img.width = img.height = 8;
    for (const Color4B c : {Color4B{255, 0, 0, 255}, Color4B{0, 255, 0, 255}})
        for (int i = 0; i < 64; ++i) img.pixels.insert(img.pixels.end(), {c.r, c.g, c.b, c.a});
    img.height = 16; // red above, green below
    ASSERT_TRUE(savePng(dir + "/leg.png", img));
    std::ofstream(dir + "/leg.atlas")
        << "leg.png\nsize: 8, 16\nred\n  bounds: 0, 0, 8, 8\ngreen\n  bounds: 0, 8, 8, 8\n";
    std::ofstream(dir + "/leg.json") << R"({"skeleton": {"spine": "3.8.99"},
      "bones": [{"name": "root"}, {"name": "hip", "parent": "root", "x": 384, "y": 300},
                {"name": "thigh", "parent": "hip", "length": 200}, {"name": "shin", "parent": "thigh", "x": 200, "length": 200},
                {"name": "foot", "parent": "shin", "x": 200}, {"name": "target", "parent": "root", "x": 584, "y": 500},
                {"name": "marker", "parent": "root", "x": 100, "y": 100}],
      "ik": [{"name": "leg", "bones": ["thigh", "shin"], "target": "target"}],
      "transform": [{"name": "below", "bones": ["marker"], "target": "target", "y": -100,
                     "rotateMix": 0, "scaleMix": 0, "shearMix": 0}],
      "slots": [{"name": "shoe", "bone": "foot", "attachment": "red"}, {"name": "mark", "bone": "marker", "attachment": "green"}],
      "skins": [{"name": "default", "attachments": {"shoe": {"red": {"width": 40, "height": 40}},
                                                    "mark": {"green": {"width": 40, "height": 40}}}}],
      "animations": {"walk": {"bones": {"target": {"translate": [{"time": 0}, {"time": 1, "x": 200, "y": -200}]}}}}})";
    Layer* layer = show(std::make_unique<Layer>());
    const int before = warningCount();
    SkeletonAnimation* rig = layer->addChild(SkeletonAnimation::createWithFiles("leg.json", "leg.atlas", 1));
    ASSERT_TRUE(rig->isValid());
    EXPECT_EQ(warningCount(), before) << "the constraints are drawn, not left out";
    const Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    Image shot = render();
    EXPECT_EQ(pixelAt(shot, 584, 500), red) << "the knee bent so that the shoe is at the target";
    EXPECT_EQ(pixelAt(shot, 784, 300), black) << "not where the straight leg would put it";
    EXPECT_EQ(pixelAt(shot, 584, 400), green) << "the marker 100 below the target";
    ASSERT_TRUE(rig->setAnimation(0, "walk", false));
    seconds(1.1);
    shot = render();
    EXPECT_EQ(pixelAt(shot, 784, 300), red) << "the target at the leg's full reach: a straight leg";
    EXPECT_EQ(pixelAt(shot, 784, 200), green);
    EXPECT_EQ(pixelAt(shot, 584, 500), black);
}

// A rig kept in a folder of its own, its atlas without a size line: the node draws the picture beside
// the atlas, measured from that picture (the right, green half of a red | green page).
TEST_F(EffectNodesTest, ASkeletonInAFolderDrawsThePictureBesideItsAtlas) {
    const std::string dir = tempDir();
    std::filesystem::create_directories(dir + "/rigs");
    FileUtils::instance().setSearchPaths({dir});
    Image page;
    page.width = 32;
    page.height = 16;
    for (int i = 0; i < 32 * 16; ++i)
        page.pixels.insert(page.pixels.end(),
                           {uint8_t(i % 32 < 16 ? 255 : 0), uint8_t(i % 32 < 16 ? 0 : 255), 0, 255});
    ASSERT_TRUE(savePng(dir + "/rigs/hero.png", page));
    std::ofstream(dir + "/rigs/hero.atlas") << "\nhero.png\nformat: RGBA8888\nrepeat: none\n"
                                               "box\n  bounds: 16, 0, 16, 16\n";
    std::ofstream(dir + "/rigs/hero.json")
        << R"({"skeleton": {"spine": "3.8.99"}, "bones": [{"name": "root"}],
      "slots": [{"name": "s", "bone": "root", "attachment": "box"}],
      "skins": [{"name": "default", "attachments": {"s": {"box": {"width": 100, "height": 100}}}}]})";
    Layer* layer = show(std::make_unique<Layer>());
    const int before = warningCount();
    SkeletonAnimation* hero =
        layer->addChild(SkeletonAnimation::createWithFiles("rigs/hero.json", "rigs/hero.atlas", 1));
    ASSERT_TRUE(hero->isValid());
    EXPECT_EQ(warningCount(), before);
    hero->setPosition(384, 512);
    const Image img = render();
    EXPECT_EQ(pixelAt(img, 384, 512), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 340, 470), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(img, 384, 600), (Color4B{0, 0, 0, 255})) << "100 x 100 around the node";
}

TEST_F(EffectNodesTest, BarGrowsFromItsMidpointAlongItsChangeRate) {
    Layer* layer = show(std::make_unique<Layer>());
    auto bar =
        ProgressTimer::create(Sprite::createWithTexture(solidTexture("bar", 200, 100, {255, 255, 255, 255})));
    // The midpoint is the corner the bar grows from, here the bottom left. A change rate of 1 in x
    // and 0 in y makes the width follow the percentage while the height stays full.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPosition(384, 512);
    ProgressTimer* p = layer->addChild(std::move(bar));
    EXPECT_EQ(pixelAt(render(), 384, 512).r, 0) << "0 % shows nothing";
    // The 200 x 100 bar is centred on (384, 512) and so spans x 284..484 and y 462..562. Half of
    // it ends at x 384: 380 is lit and 390 is not.
    p->setPercentage(50);
    Image img = render();
    EXPECT_EQ(pixelAt(img, 290, 470).r, 255) << "left edge, full height";
    EXPECT_EQ(pixelAt(img, 380, 555).r, 255);
    EXPECT_EQ(pixelAt(img, 390, 512).r, 0) << "right half not yet";
    // Values above 100 are clamped, not stored.
    p->setPercentage(150);
    EXPECT_EQ(p->getPercentage(), 100);
}
