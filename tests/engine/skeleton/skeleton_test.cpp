#include "engine/skeleton/skeleton_animation_state.h"
#include "engine/skeleton/skeleton_data.h"

#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

using engine::SkeletonAnimationState;
using engine::SkeletonData;
using engine::SkeletonQuad;
using engine::Vec2;

// Counts heap allocations, so that a test can check that posing and making quads reuse their buffers.
namespace {
std::atomic<long> allocations{0};
}
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// page "skel.png" 128 x 64: "box" 20 x 10 upright at (0, 0); "turned" 16 x 8 upright, packed a quarter
// turn counter-clockwise at (32, 0); "trimmed" a 20 x 10 picture whose 10 x 6 packed part starts 4 right
// and 2 up of the picture's bottom-left. A second page, 16 x 16, holds "far"; its name is too long for a
// string's inline buffer, so that copying it each frame would show up as allocations.
const char* kFarPage = "a-page-name-longer-than-short-strings.png";
const char* kAtlas = "\n"
                     "skel.png\n"
                     "size: 128,64\n"
                     "format: RGBA8888\n"
                     "filter: Linear,Linear\n"
                     "repeat: none\n"
                     "box\n"
                     "  rotate: false\n"
                     "  xy: 0, 0\n"
                     "  size: 20, 10\n"
                     "  orig: 20, 10\n"
                     "  offset: 0, 0\n"
                     "  index: -1\n"
                     "turned\n"
                     "  rotate: true\n"
                     "  xy: 32, 0\n"
                     "  size: 16, 8\n"
                     "  orig: 16, 8\n"
                     "  offset: 0, 0\n"
                     "  index: -1\n"
                     "trimmed\n"
                     "  rotate: false\n"
                     "  xy: 64, 0\n"
                     "  size: 10, 6\n"
                     "  orig: 20, 10\n"
                     "  offset: 4, 2\n"
                     "  index: -1\n"
                     "\n"
                     "a-page-name-longer-than-short-strings.png\n"
                     "size: 16,16\n"
                     "format: RGBA8888\n"
                     "filter: Linear,Linear\n"
                     "repeat: none\n"
                     "far\n"
                     "  rotate: false\n"
                     "  xy: 0, 0\n"
                     "  size: 16, 16\n"
                     "  orig: 16, 16\n"
                     "  offset: 0, 0\n"
                     "  index: -1\n";

// A skeleton of the given bones, slots, skins and animations (each the JSON text of its value).
std::string skeleton(const std::string& bones, const std::string& slots = "[]",
                     const std::string& skins = "[]", const std::string& animations = "{}") {
    return R"({"skeleton": {"spine": "3.8.99", "width": 40, "height": 30}, "bones": )" + bones +
           R"(, "slots": )" + slots + R"(, "skins": )" + skins + R"(, "animations": )" + animations + "}";
}

// `json` (an object) with more members at its end.
std::string withMembers(const std::string& json, const std::string& members) {
    return json.substr(0, json.size() - 1) + ", " + members + "}";
}

// One root bone and a bone "b" under it with the given setup values, plus an animation "a" moving "b".
std::string oneBone(const std::string& setup, const std::string& timelines) {
    return skeleton(R"([{"name": "root"}, {"name": "b", "parent": "root")" + setup + "}]", "[]", "[]",
                    R"({"a": {"bones": {"b": )" + timelines + "}}}");
}

SkeletonData load(const std::string& json, float scale = 1) {
    SkeletonData data = engine::loadSkeleton(json, kAtlas, scale, "test skeleton");
    EXPECT_TRUE(data.valid());
    return data;
}

// The state's pose of bone "b" at `time` seconds into animation "a".
SkeletonAnimationState playedTo(const std::string& json, float time, bool loop = false) {
    SkeletonAnimationState state(load(json));
    EXPECT_TRUE(state.setAnimation("a", loop));
    state.update(time);
    return state;
}

float rotationOfB(const SkeletonAnimationState& s) {
    return s.bonePose(s.data().findBone("b")).rotation;
}

void expectPoint(Vec2 actual, Vec2 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

TEST(SkeletonPose, ChildBonesFollowTheirParentsTurnScaleAndTheLoadScale) {
    // "arm" stands at (10, 0) turned a quarter counter-clockwise, so "hand", 20 along the arm's x axis,
    // is 20 above it; "finger" 5 along the hand's y axis lies to the left. Stretching the arm's x
    // doubles the hand's distance but not the finger's offset within the hand.
    const std::string bones = R"([{"name": "root"},
        {"name": "arm", "parent": "root", "x": 10, "rotation": 90, "length": 20},
        {"name": "hand", "parent": "arm", "x": 20},
        {"name": "finger", "parent": "hand", "y": 5}])";
    const std::string stretched = R"([{"name": "root"},
        {"name": "arm", "parent": "root", "x": 10, "rotation": 90, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 20},
        {"name": "finger", "parent": "hand", "y": 5}])";
    struct Case {
        const char* what;
        std::string bones;
        float scale;
        Vec2 arm, hand, finger;
    } cases[] = {
        {"setup", bones, 1, {10, 0}, {10, 20}, {5, 20}},
        {"parent scale", stretched, 1, {10, 0}, {10, 40}, {5, 40}},
        {"load scale", bones, 0.5f, {5, 0}, {5, 10}, {2.5f, 10}},
    };
    for (const Case& c : cases) {
        SkeletonAnimationState state(load(skeleton(c.bones), c.scale));
        const SkeletonData& d = state.data();
        expectPoint(state.boneWorldPosition(d.findBone("arm")), c.arm, std::string(c.what) + ": arm");
        expectPoint(state.boneWorldPosition(d.findBone("hand")), c.hand, std::string(c.what) + ": hand");
        expectPoint(state.boneWorldPosition(d.findBone("finger")), c.finger,
                    std::string(c.what) + ": finger");
    }
    SkeletonAnimationState scaled(load(skeleton(bones), 0.5f));
    EXPECT_FLOAT_EQ(scaled.data().bones[1].length, 10);
    EXPECT_FLOAT_EQ(scaled.data().width, 20);
}

TEST(SkeletonAnimation, RotateKeysInterpolateAlongTheirCurve) {
    // Keys from 0 to 90 degrees over one second, added to a setup rotation of 10. The bezier [0, 0, 1, 0]
    // is symmetric in time (x(s) = 3s^2 - 2s^3, so x = 0.5 at s = 0.5) and gives y = s^3 = 1/8 there;
    // [1/3, 0, 2/3, 1] keeps time linear (x = s) and gives y = 3 s^2 - 2 s^3 = 0.15625 at s = 0.25.
    struct Case {
        const char* what;
        std::string curve; // members added to the first key
        float time;
        float expected;
    } cases[] = {
        {"linear midpoint", "", 0.5f, 10 + 45},
        {"linear named", R"(, "curve": "linear")", 0.25f, 10 + 22.5f},
        {"stepped holds the first key", R"(, "curve": "stepped")", 0.99f, 10},
        {"stepped reaches the second key", R"(, "curve": "stepped")", 1.0f, 10 + 90},
        {"3.7 bezier", R"(, "curve": [0, 0, 1, 0])", 0.5f, 10 + 90 / 8.f},
        {"3.8 bezier", R"(, "curve": 0, "c3": 1, "c4": 0)", 0.5f, 10 + 90 / 8.f},
        {"3.7 bezier, early", R"(, "curve": [0.3333333, 0, 0.6666667, 1])", 0.25f, 10 + 90 * 0.15625f},
        {"3.8 bezier, early", R"(, "curve": 0.3333333, "c3": 0.6666667, "c4": 1)", 0.25f, 10 + 90 * 0.15625f},
        {"after the last key", "", 3.0f, 10 + 90},
    };
    for (const Case& c : cases) {
        const std::string json =
            oneBone(R"(, "rotation": 10)",
                    R"({"rotate": [{"time": 0, "angle": 0)" + c.curve + R"(}, {"time": 1, "angle": 90}]})");
        EXPECT_NEAR(rotationOfB(playedTo(json, c.time)), c.expected, 1e-3) << c.what;
    }
}

TEST(SkeletonAnimation, RotateKeysTurnTheShortWayAndAcceptValueForAngle) {
    // From 170 to -170 is 20 degrees through 180, not 340 back through 0.
    const std::string wrap = oneBone("", R"({"rotate": [{"angle": 170}, {"time": 1, "angle": -170}]})");
    SkeletonAnimationState s = playedTo(wrap, 0.5f);
    EXPECT_NEAR(std::remainder(rotationOfB(s), 360.0f), 180, 1e-3);
    EXPECT_NEAR(s.boneWorldTransform(1).a, -1, 1e-5);

    const std::string value =
        oneBone("", R"({"rotate": [{"time": 0, "value": 0}, {"time": 2, "value": 60}]})");
    EXPECT_NEAR(rotationOfB(playedTo(value, 1)), 30, 1e-3);
}

TEST(SkeletonAnimation, LoopingWrapsTimePastTheEndAndOneShotsHold) {
    // The last key of any timeline sets the duration: here the translate key at 2 s.
    const std::string json = oneBone("", R"({"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 80}],
                                             "translate": [{"time": 0}, {"time": 2, "x": 0}]})");
    struct Case {
        bool loop;
        std::vector<float> steps;
        float expectedAngle, expectedAnimationTime;
        bool complete;
    } cases[] = {
        {true, {2.5f}, 40, 0.5f, false},
        {true, {0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f}, 72, 0.9f, false}, // 4.9 s
        {true, {4.25f}, 20, 0.25f, false},
        {false, {2.5f}, 80, 2, true},
        {false, {0.5f}, 40, 0.5f, false},
    };
    for (const Case& c : cases) {
        SkeletonAnimationState state(load(json));
        ASSERT_TRUE(state.setAnimation("a", c.loop));
        for (float dt : c.steps) state.update(dt);
        EXPECT_NEAR(rotationOfB(state), c.expectedAngle, 1e-3)
            << "loop " << c.loop << " after " << c.steps.size();
        EXPECT_NEAR(state.animationTime(), c.expectedAnimationTime, 1e-4);
        EXPECT_EQ(state.isComplete(), c.complete);
    }
}

TEST(SkeletonAnimation, TranslateAddsToAndScaleMultipliesTheSetupPose) {
    const std::string json =
        oneBone(R"(, "x": 3, "y": 4, "scaleX": 2, "scaleY": 0.5)",
                R"({"translate": [{"time": 0.5, "x": 0, "y": 0}, {"time": 1.5, "x": 10, "y": -4}],
                                         "scale": [{"time": 0.5}, {"time": 1.5, "x": 3, "y": 2}]})");
    struct Case {
        float time, scale;
        float x, y, scaleX, scaleY;
    } cases[] = {
        {0.25f, 1, 3, 4, 2, 0.5f}, // before the first keys: the setup pose
        {1.0f, 1, 3 + 5, 4 - 2, 2 * 2, 0.5f * 1.5f},
        {2.0f, 1, 3 + 10, 4 - 4, 2 * 3, 0.5f * 2},
        {1.0f, 2, 6 + 10, 8 - 4, 2 * 2, 0.5f * 1.5f}, // the load scale sizes moves, not scales
    };
    for (const Case& c : cases) {
        SkeletonAnimationState state(load(json, c.scale));
        ASSERT_TRUE(state.setAnimation("a", false));
        state.update(c.time);
        const engine::SkeletonBonePose& p = state.bonePose(1);
        EXPECT_NEAR(p.x, c.x, 1e-4) << c.time << " scale " << c.scale;
        EXPECT_NEAR(p.y, c.y, 1e-4) << c.time << " scale " << c.scale;
        EXPECT_NEAR(p.scaleX, c.scaleX, 1e-4) << c.time << " scale " << c.scale;
        EXPECT_NEAR(p.scaleY, c.scaleY, 1e-4) << c.time << " scale " << c.scale;
        expectPoint(state.boneWorldPosition(1), {c.x, c.y}, "world position");
    }
}

// A slot "s" on bone "b" (at (100, 50), turned and scaled as given) showing one attachment.
std::vector<SkeletonQuad> quadsOf(const std::string& boneSetup, const std::string& attachment,
                                  float scale = 1) {
    const std::string json =
        skeleton(R"([{"name": "root"}, {"name": "b", "parent": "root", "x": 100, "y": 50)" + boneSetup + "}]",
                 R"([{"name": "s", "bone": "b", "attachment": "pic"}])",
                 R"([{"name": "default", "attachments": {"s": {"pic": )" + attachment + "}}}]");
    SkeletonAnimationState state(load(json, scale));
    std::vector<SkeletonQuad> quads;
    state.computeQuads(quads);
    return quads;
}

TEST(SkeletonQuads, RegionCornersGoThroughTheAttachmentAndBoneTransforms) {
    struct Case {
        const char* what;
        std::string bone, attachment;
        float scale;
        Vec2 corners[4]; // bottom-left, bottom-right, top-right, top-left of the picture
    } cases[] = {
        // The 20 x 10 box centred 5 right of the bone: x -5..15, y -5..5; stretched twice along x to
        // -10..30, then turned a quarter counter-clockwise ((x, y) -> (-y, x)) and moved to (100, 50).
        {"turned and stretched bone",
         R"(, "rotation": 90, "scaleX": 2)",
         R"({"path": "box", "x": 5, "width": 20, "height": 10})",
         1,
         {{105, 40}, {105, 80}, {95, 80}, {95, 40}}},
        // The attachment's own turn and scale, on a plain bone.
        {"turned attachment",
         "",
         R"({"path": "box", "y": 3, "rotation": 90, "scaleY": 2, "width": 20, "height": 10})",
         1,
         {{110, 43}, {110, 63}, {90, 63}, {90, 43}}},
        // Only the packed 10 x 6 part is drawn, 4 and 2 picture pixels in from the bottom-left of the
        // 40 x 20 box (each picture pixel two units): x -12..8, y -6..6.
        {"trimmed region",
         "",
         R"({"path": "trimmed", "width": 40, "height": 20})",
         1,
         {{88, 44}, {108, 44}, {108, 56}, {88, 56}}},
        // The load scale sizes the box and its offset, and the bone's position.
        {"load scale",
         "",
         R"({"path": "box", "x": 5, "width": 20, "height": 10})",
         0.5f,
         {{47.5f, 22.5f}, {57.5f, 22.5f}, {57.5f, 27.5f}, {47.5f, 27.5f}}},
    };
    for (const Case& c : cases) {
        const std::vector<SkeletonQuad> quads = quadsOf(c.bone, c.attachment, c.scale);
        ASSERT_EQ(quads.size(), 1u) << c.what;
        for (int i = 0; i < 4; ++i)
            expectPoint(quads[0].corners[i], c.corners[i],
                        std::string(c.what) + ", corner " + std::to_string(i));
    }
}

TEST(SkeletonQuads, UvsComeFromTheAtlasWithTurnedRegionsTurnedBack) {
    const std::vector<SkeletonQuad> plain = quadsOf("", R"({"path": "box", "width": 20, "height": 10})");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].page, "skel.png");
    const Vec2 box[4] = {{0, 10 / 64.f}, {20 / 128.f, 10 / 64.f}, {20 / 128.f, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) expectPoint(plain[0].uv[i], box[i], "box uv " + std::to_string(i), 1e-6f);

    // Upright 16 x 8, on the page 8 x 16 at (32, 0): the upright bottom-left is the page bottom-right.
    const std::vector<SkeletonQuad> turned = quadsOf("", R"({"path": "turned", "width": 16, "height": 8})");
    ASSERT_EQ(turned.size(), 1u);
    const Vec2 t[4] = {{40 / 128.f, 16 / 64.f}, {40 / 128.f, 0}, {32 / 128.f, 0}, {32 / 128.f, 16 / 64.f}};
    for (int i = 0; i < 4; ++i) expectPoint(turned[0].uv[i], t[i], "turned uv " + std::to_string(i), 1e-6f);
    // The corners still describe the upright picture: wider than tall.
    EXPECT_NEAR(turned[0].corners[1].x - turned[0].corners[0].x, 16, 1e-4);
    EXPECT_NEAR(turned[0].corners[3].y - turned[0].corners[0].y, 8, 1e-4);
}

// Three slots in draw order; "hidden" has only a mesh (no quad) and "back" names its region by "name".
// The same skin written both ways, plus a second skin that must not be used.
const char* kSlots = R"([{"name": "back", "bone": "root", "attachment": "a1", "color": "ff000080"},
                         {"name": "hidden", "bone": "root", "attachment": "m"},
                         {"name": "front", "bone": "b", "attachment": "pic"}])";
const char* kSkin = R"({"back": {"a1": {"name": "far", "width": 16, "height": 16, "color": "00ff00ff"}},
                        "hidden": {"m": {"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                                         "vertices": [0, 0, 10, 0, 0, 10], "triangles": [0, 1, 2]},
                                   "bb": {"type": "boundingbox", "vertexCount": 1, "vertices": [0, 0]}},
                        "front": {"pic": {"path": "box", "width": 20, "height": 10},
                                  "alt": {"path": "turned", "width": 16, "height": 8}}})";
const char* kOtherSkin = R"({"front": {"pic": {"path": "trimmed", "width": 2, "height": 2}}})";
const char* kBones = R"([{"name": "root"}, {"name": "b", "parent": "root", "x": 7}])";

TEST(SkeletonSkins, TheOldObjectFormAndTheNewListFormGiveTheSameQuads) {
    const std::string old37 = skeleton(
        kBones, kSlots, std::string(R"({"other": )") + kOtherSkin + R"(, "default": )" + kSkin + "}");
    const std::string new38 = skeleton(kBones, kSlots,
                                       std::string(R"([{"name": "other", "attachments": )") + kOtherSkin +
                                           R"(}, {"name": "default", "attachments": )" + kSkin + "}]");
    std::vector<SkeletonQuad> quads[2];
    int i = 0;
    for (const std::string* json : {&old37, &new38}) {
        SkeletonAnimationState state(load(*json));
        state.computeQuads(quads[i]);
        ASSERT_EQ(quads[i].size(), 2u) << "form " << i;
        EXPECT_EQ(quads[i][0].page, kFarPage);
        EXPECT_EQ(quads[i][1].page, "skel.png");
        // Slot colour times attachment colour.
        EXPECT_NEAR(quads[i][0].color.r, 0, 1e-6);
        EXPECT_NEAR(quads[i][0].color.g, 0, 1e-6);
        EXPECT_NEAR(quads[i][0].color.a, 128 / 255.f, 1e-6);
        EXPECT_NEAR(quads[i][1].color.g, 1, 1e-6);
        expectPoint(quads[i][1].corners[0], {7 - 10, -5}, "front, bottom-left");
        ++i;
    }
    for (size_t q = 0; q < 2; ++q)
        for (int k = 0; k < 4; ++k) {
            expectPoint(quads[0][q].corners[k], quads[1][q].corners[k], "corners agree", 1e-6f);
            expectPoint(quads[0][q].uv[k], quads[1][q].uv[k], "uvs agree", 1e-6f);
        }
}

TEST(SkeletonAnimation, SlotTimelinesSwapHideAndTintPictures) {
    const std::string json =
        skeleton(kBones, kSlots, std::string(R"([{"name": "default", "attachments": )") + kSkin + "}]",
                 R"({"a": {"slots": {
            "front": {"attachment": [{"time": 0.5, "name": "alt"}, {"time": 1, "name": null}]},
            "back": {"color": [{"time": 0, "color": "ff000080"}, {"time": 1, "color": "0000ffff"}]}}}})");
    SkeletonAnimationState state(load(json));
    ASSERT_TRUE(state.setAnimation("a", false));
    std::vector<SkeletonQuad> quads;

    state.update(0.25f);
    state.computeQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].uv[0].x, 0, 1e-6) << "before its first key the slot shows its setup picture";
    EXPECT_NEAR(quads[0].color.b, 0, 1e-6) << "the attachment's green-only colour masks blue";
    EXPECT_NEAR(quads[0].color.a, 128 / 255.f + 0.25f * (1 - 128 / 255.f), 1e-5)
        << "a quarter of the way to opaque";

    state.update(0.5f);
    state.computeQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[1].uv[0].x, 40 / 128.f, 1e-6) << "swapped to the turned region";

    state.update(0.5f);
    state.computeQuads(quads);
    ASSERT_EQ(quads.size(), 1u) << "a null key hides the slot";
    EXPECT_EQ(quads[0].page, kFarPage);
    EXPECT_NEAR(quads[0].color.a, 1, 1e-6);

    state.clearAnimation();
    state.computeQuads(quads);
    EXPECT_EQ(quads.size(), 2u) << "back to the setup pose";
}

TEST(SkeletonAnimation, AnUnknownNameWarnsOnceAndKeepsTheSetupPose) {
    const std::string json = oneBone(R"(, "rotation": 5)", R"({"rotate": [{"angle": 50}]})");
    SkeletonAnimationState state(load(json));
    ASSERT_TRUE(state.setAnimation("a", true));
    state.update(0.1f);
    EXPECT_NEAR(rotationOfB(state), 55, 1e-4);
    const int before = engine::warningCount();
    EXPECT_FALSE(state.setAnimation("Lodaing", true));
    EXPECT_EQ(engine::warningCount(), before + 1);
    EXPECT_EQ(state.animationName(), "");
    state.update(0.1f);
    EXPECT_NEAR(rotationOfB(state), 5, 1e-4);
}

TEST(SkeletonLoad, MalformedInputGivesAnEmptySkeletonAndOneWarning) {
    const std::string bone = R"([{"name": "root"}])";
    const std::string slot = R"([{"name": "s", "bone": "root", "attachment": "p"}])";
    auto skin = [](const std::string& attachment) {
        return R"([{"name": "default", "attachments": {"s": {"p": )" + attachment + "}}}]";
    };
    std::string deep(200000, '[');
    std::string manyBones = R"([{"name": "root"})";
    for (size_t i = 0; i < engine::kMaxSkeletonBones; ++i)
        manyBones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root"})";
    manyBones += "]";
    struct Case {
        const char* why;
        std::string json;
        std::string atlas = kAtlas;
        float scale = 1;
    } cases[] = {
        {"empty text", ""},
        {"truncated JSON", skeleton(bone).substr(0, 40)},
        {"not JSON at all", "bones: root"},
        {"deeply nested lists", deep},
        {"a list at the top", "[1, 2]"},
        {"no bones", R"({"skeleton": {}})"},
        {"more bones than the cap", skeleton(manyBones)},
        {"bones not a list", R"({"bones": {"name": "root"}})"},
        {"a bone without a name", skeleton(R"([{"x": 1}])")},
        {"an unknown parent", skeleton(R"([{"name": "root"}, {"name": "b", "parent": "nobody"}])")},
        {"a parent listed after its child",
         skeleton(R"([{"name": "b", "parent": "root"}, {"name": "root"}])")},
        {"a bone named twice", skeleton(R"([{"name": "root"}, {"name": "root"}])")},
        {"a number given as text", skeleton(R"([{"name": "root", "x": "12"}])")},
        {"a number too large for a pose", skeleton(R"([{"name": "root", "x": 1e30}])")},
        {"a number too large for JSON", skeleton(R"([{"name": "root", "x": 1e999}])")},
        {"a slot on an unknown bone", skeleton(bone, R"([{"name": "s", "bone": "nobody"}])")},
        {"a bad slot colour", skeleton(bone, R"([{"name": "s", "bone": "root", "color": "red"}])")},
        {"a skin for an unknown slot", skeleton(bone, "[]", skin(R"({"path": "box"})"))},
        {"a region missing from the atlas", skeleton(bone, slot, skin(R"({"path": "nowhere"})"))},
        {"a negative attachment size", skeleton(bone, slot, skin(R"({"path": "box", "width": -20})"))},
        {"an attachment that is not an object", skeleton(bone, slot, skin("3"))},
        {"a bad curve", oneBone("", R"({"rotate": [{"angle": 1, "curve": "bouncy"}, {"time": 1}]})")},
        {"a short bezier", oneBone("", R"({"rotate": [{"angle": 1, "curve": [0.5, 0]}, {"time": 1}]})")},
        {"keys not a list", oneBone("", R"({"rotate": {"angle": 1}})")},
        {"an unknown bone timeline", oneBone("", R"({"wobble": [{"time": 0}]})")},
        {"an animation of an unknown bone",
         skeleton(bone, "[]", "[]", R"({"a": {"bones": {"nobody": {"rotate": [{"angle": 1}]}}}})")},
        {"an animation of an unknown slot",
         skeleton(bone, "[]", "[]", R"({"a": {"slots": {"nobody": {"color": [{"color": "ffffffff"}]}}}})")},
        {"a mesh triangle past its vertices",
         skeleton(bone, slot, skin(R"({"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                                       "vertices": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 3]})"))},
        {"mesh uvs not in pairs",
         skeleton(bone, slot, skin(R"({"type": "mesh", "path": "box", "uvs": [0, 0, 1],
                                       "vertices": [0, 0, 1], "triangles": []})"))},
        {"weighted mesh vertices ending early",
         skeleton(bone, slot, skin(R"({"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                                       "vertices": [1, 0, 5, 5, 1, 1, 0], "triangles": [0, 1, 2]})"))},
        {"a weighted mesh naming a bone the skeleton lacks",
         skeleton(bone, slot, skin(R"({"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0],
                                       "vertices": [1, 0, 5, 5, 1, 1, 3, 5, 5, 1], "triangles": []})"))},
        {"a linked mesh without its parent",
         skeleton(bone, slot, skin(R"({"type": "linkedmesh", "path": "box", "parent": "nobody"})"))},
        {"a deform key longer than its mesh",
         skeleton(bone, slot, skin(R"({"type": "mesh", "path": "box", "uvs": [0, 0, 1, 0, 0, 1],
                                       "vertices": [0, 0, 1, 0, 0, 1], "triangles": [0, 1, 2]})"),
                  R"({"a": {"deform": {"default": {"s": {"p": [{"offset": 4, "vertices": [1, 2, 3]}]}}}}})")},
        {"a deform of an unknown skin",
         skeleton(bone, slot, skin(R"({"path": "box"})"),
                  R"({"a": {"deform": {"gold": {"s": {"p": [{"time": 0}]}}}}})")},
        {"an ik constraint of an unknown bone",
         withMembers(skeleton(bone), R"("ik": [{"name": "k", "bones": ["nobody"], "target": "root"}])")},
        {"an ik constraint without a target",
         withMembers(skeleton(bone), R"("ik": [{"name": "k", "bones": ["root"]}])")},
        {"an ik constraint of three bones",
         withMembers(
             skeleton(R"([{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "a"}])"),
             R"("ik": [{"name": "k", "bones": ["root", "a", "b"], "target": "root"}])")},
        {"a two-bone ik constraint whose second bone is not the first's child",
         withMembers(
             skeleton(
                 R"([{"name": "root"}, {"name": "a", "parent": "root"}, {"name": "b", "parent": "root"}])"),
             R"("ik": [{"name": "k", "bones": ["a", "b"], "target": "root"}])")},
        {"an ik bend that is not true or false",
         withMembers(skeleton(bone),
                     R"("ik": [{"name": "k", "bones": ["root"], "target": "root", "bendPositive": 1}])")},
        {"an ik constraint named twice",
         withMembers(skeleton(bone), R"("ik": [{"name": "k", "bones": ["root"], "target": "root"},
                                       {"name": "k", "bones": ["root"], "target": "root"}])")},
        {"a transform constraint of no bones",
         withMembers(skeleton(bone), R"("transform": [{"name": "t", "bones": [], "target": "root"}])")},
        {"a timeline of an unknown constraint",
         skeleton(bone, "[]", "[]", R"({"a": {"transform": {"nobody": [{"time": 0}]}}})")},
        {"a skin needing an unknown constraint",
         skeleton(bone, "[]", R"([{"name": "default", "ik": ["nobody"]}])")},
        {"a skin named twice",
         skeleton(bone, slot, R"([{"name": "red", "attachments": {}}, {"name": "red", "attachments": {}}])")},
        {"a page without a size line and no picture", skeleton(bone), "page.png\nformat: RGBA8888\n"},
        {"a broken atlas", skeleton(bone), "page.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: -1, 4\n"},
        {"an empty atlas", skeleton(bone), ""},
        {"a zero load scale", skeleton(bone), kAtlas, 0},
        {"a NaN load scale", skeleton(bone), kAtlas, std::nanf("")},
    };
    for (const Case& c : cases) {
        const int before = engine::warningCount();
        const SkeletonData data = engine::loadSkeleton(c.json, c.atlas, c.scale, c.why);
        EXPECT_FALSE(data.valid()) << c.why;
        EXPECT_TRUE(data.bones.empty() && data.slots.empty() && data.animations.empty()) << c.why;
        EXPECT_EQ(engine::warningCount(), before + 1) << c.why;
        // The empty skeleton still plays along: nothing to draw, no crash.
        SkeletonAnimationState state(data);
        EXPECT_FALSE(state.setAnimation("a", true));
        state.update(0.5f);
        std::vector<SkeletonQuad> quads(3);
        state.computeQuads(quads);
        EXPECT_TRUE(quads.empty()) << c.why;
    }
}

// The header and the parts of real exports: what each gives, and the one warning that says so.
TEST(SkeletonLoad, EditorVersionsAndUnsupportedPartsEachGiveOneClearWarning) {
    const std::string bones = R"([{"name": "root"}])";
    const std::string body = R"("bones": [{"name": "root"}, {"name": "b", "parent": "root"}],
        "slots": [{"name": "s", "bone": "b", "attachment": "pic"}],
        "skins": [{"name": "default", "attachments": {"s": {"pic": {"path": "box"}}}}])";
    // A 4.x file whose curve happens to have four numbers reads as a 3.7 bezier unless refused.
    const std::string curve4 = R"(, "animations": {"a": {"bones": {"b": {"rotate": [
        {"time": 0, "value": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 1, "value": 90}]}}}})";
    struct Case {
        const char* name;
        std::string json;
        bool valid;
        const char* inWarning; // null: no warning
    } cases[] = {
        {"3.8", R"({"skeleton": {"spine": "3.8.99"}, )" + body + "}", true, nullptr},
        {"3.7", R"({"skeleton": {"spine": "3.7.94"}, )" + body + "}", true, nullptr},
        {"4.0 with a four-number curve", R"({"skeleton": {"spine": "4.0.64"}, )" + body + curve4 + "}", false,
         "4.0.64"},
        {"4.1", R"({"skeleton": {"spine": "4.1.23"}, )" + body + "}", false, "4.1.23"},
        {"2.1", R"({"skeleton": {"spine": "2.1.27"}, )" + body + "}", false, "2.1.27"},
        {"no version", R"({"skeleton": {"width": 4}, )" + body + "}", true, "no editor version"},
        {"no skeleton header", "{" + body + "}", true, "no editor version"},
        {"a clipping attachment",
         skeleton(bones, R"([{"name": "s", "bone": "root"}])", R"([{"name": "default",
             "attachments": {"s": {"clip": {"type": "clipping", "end": "s", "vertexCount": 3,
                                            "vertices": [0, 0, 1, 0, 0, 1]}}}}])"),
         true, "clipping attachments"},
        {"a path attachment", skeleton(bones, R"([{"name": "s", "bone": "root"}])", R"([{"name": "default",
             "attachments": {"s": {"p": {"type": "path", "vertexCount": 2, "vertices": [0, 0, 1, 1]}}}}])"),
         true, "path attachments"},
        {"ik and transform constraints with their timelines",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "ik": [{"name": "reach", "bones": ["b"], "target": "root"}],
             "transform": [{"name": "follow", "bones": ["b"], "target": "root", "rotateMix": 0.5}],
             "animations": {"a": {"ik": {"reach": [{"mix": 0.5}, {"time": 1, "bendPositive": false}]},
                                  "transform": {"follow": [{"translateMix": 0}]}}}})",
         true, nullptr},
        {"ik softness",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "ik": [{"name": "reach", "bones": ["b"], "target": "root", "softness": 4}]})",
         true, "ik softness, compress and stretch"},
        {"a stretching ik key",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "ik": [{"name": "reach", "bones": ["b"], "target": "root"}],
             "animations": {"a": {"ik": {"reach": [{"stretch": true}]}}}})",
         true, "ik softness, compress and stretch"},
        {"a local transform constraint",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "transform": [{"name": "follow", "bones": ["b"], "target": "root", "local": true}]})",
         true, "local and relative transform constraints"},
        {"a path constraint",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "path": [{"name": "rail", "bones": ["b"], "target": "s"}]})",
         true, "path constraints"},
        {"a draw order timeline",
         R"({"skeleton": {"spine": "3.8.99"}, )" + body +
             R"(, "animations": {"a": {"drawOrder": [{"time": 0.5, "offsets": [{"slot": "s", "offset": 0}]}]}}})",
         true, "draw order timelines"},
        {"two-colour tinting", skeleton(bones, R"([{"name": "s", "bone": "root", "dark": "000000"}])"), true,
         "two-colour tinting"},
        {"the four blend modes", skeleton(bones, R"([{"name": "a", "bone": "root", "blend": "normal"},
             {"name": "b", "bone": "root", "blend": "additive"}, {"name": "c", "bone": "root", "blend": "multiply"},
             {"name": "d", "bone": "root", "blend": "screen"}])"),
         true, nullptr},
        {"a blend mode of another name",
         skeleton(bones, R"([{"name": "s", "bone": "root", "blend": "overlay"}])"), true,
         "blend mode \"overlay\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const SkeletonData data = engine::loadSkeleton(c.json, kAtlas, 1, c.name);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(data.valid(), c.valid);
        EXPECT_EQ(engine::warningCount(), before + (c.inWarning ? 1 : 0)) << log;
        if (c.inWarning) {
            EXPECT_NE(log.find(c.inWarning), std::string::npos) << log;
        }
    }
}

// A rig built on named skins: the default skin holds the body, each named skin a hat (and the red one
// a scarf the setup pose names), and an attachment key swaps to a picture only one skin has.
TEST(SkeletonSkins, AChosenSkinShowsOverTheDefaultOne) {
    const std::string slots = R"([{"name": "body", "bone": "root", "attachment": "body"},
                                  {"name": "hat", "bone": "b", "attachment": "hat"},
                                  {"name": "scarf", "bone": "root", "attachment": "scarf"}])";
    const std::string skins =
        R"([{"name": "default", "attachments": {"body": {"body": {"path": "box", "width": 20, "height": 10}}}},
        {"name": "red", "attachments": {"hat": {"hat": {"path": "turned", "width": 16, "height": 8},
                                                "crown": {"name": "far", "width": 16, "height": 16}},
                                        "scarf": {"scarf": {"path": "trimmed", "width": 20, "height": 10}}}},
        {"name": "blue", "attachments": {"hat": {"hat": {"name": "far", "width": 16, "height": 16}}}}])";
    const std::string json =
        skeleton(kBones, slots, skins,
                 R"({"a": {"slots": {"hat": {"attachment": [{"time": 0}, {"time": 1, "name": "crown"}]}}}})");
    SkeletonAnimationState state(load(json));
    std::vector<SkeletonQuad> quads;
    auto pagesShown = [&]() {
        state.computeQuads(quads);
        std::string shown;
        for (const SkeletonQuad& q : quads)
            shown += (shown.empty() ? "" : " ") + q.page + "@" + std::to_string(q.uv[0].x);
        return shown;
    };
    const std::string box = "skel.png@" + std::to_string(0.0f);
    const std::string turned = "skel.png@" + std::to_string(40 / 128.f);
    const std::string trimmed = "skel.png@" + std::to_string(64 / 128.f);
    const std::string far = std::string(kFarPage) + "@" + std::to_string(0.0f);

    EXPECT_EQ(pagesShown(), box) << "the default skin alone has only the body";
    EXPECT_TRUE(state.setSkin("red"));
    EXPECT_EQ(state.skinName(), "red");
    EXPECT_EQ(pagesShown(), box + " " + turned + " " + trimmed);
    EXPECT_TRUE(state.setSkin("blue"));
    EXPECT_EQ(pagesShown(), box + " " + far) << "blue has a hat and no scarf";
    const int before = engine::warningCount();
    EXPECT_FALSE(state.setSkin("green"));
    EXPECT_EQ(engine::warningCount(), before + 1);
    EXPECT_EQ(pagesShown(), box + " " + far) << "an unknown skin keeps the one shown";

    ASSERT_TRUE(state.setAnimation("a", false));
    state.update(1);
    EXPECT_EQ(pagesShown(), box) << "blue has no crown: the key hides the hat";
    EXPECT_TRUE(state.setSkin("red"));
    EXPECT_EQ(pagesShown(), box + " " + far + " " + trimmed) << "red's crown";
    EXPECT_TRUE(state.setSkin("default"));
    state.clearAnimation();
    EXPECT_EQ(pagesShown(), box);
}

// Mesh fixtures: bone "b" at (100, 50) under the root, bone "c" at (0, 40) under "b".
const char* kMeshBones = R"([{"name": "root"}, {"name": "b", "parent": "root", "x": 100, "y": 50},
                             {"name": "c", "parent": "b", "y": 40}])";

std::string meshSkeleton(const std::string& mesh, const std::string& animations = "{}",
                         const std::string& extraAttachments = "") {
    return skeleton(kMeshBones, R"([{"name": "s", "bone": "b", "attachment": "m"}])",
                    R"([{"name": "default", "attachments": {"s": {"m": )" + mesh + extraAttachments + "}}}]",
                    animations);
}

void expectMesh(const SkeletonAnimationState& state, const std::vector<Vec2>& positions,
                const std::string& what, float tolerance = 1e-3f) {
    engine::SkeletonDrawList list;
    state.computeDrawList(list);
    ASSERT_EQ(list.items.size(), 1u) << what;
    ASSERT_EQ(list.items[0].vertexCount, positions.size()) << what;
    for (size_t i = 0; i < positions.size(); ++i)
        expectPoint(list.positions[list.items[0].firstVertex + i], positions[i],
                    what + ", vertex " + std::to_string(i), tolerance);
}

TEST(SkeletonMeshes, VerticesFollowTheirBonesWeightsAndDeformKeys) {
    // A 20 x 10 box on the page region "box": a quad of two triangles, unweighted in bone b's space.
    const std::string plain = R"({"type": "mesh", "path": "box", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
        "triangles": [0, 1, 2, 2, 3, 0], "vertices": [-10, -5, 10, -5, 10, 5, -10, 5], "hull": 4})";
    // The same quad, its bottom corners held by b and its top corners shared between b and c.
    const std::string weighted = R"({"type": "mesh", "path": "box", "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
        "triangles": [0, 1, 2, 2, 3, 0], "hull": 4, "vertices": [
        1, 1, -10, -5, 1,   1, 1, 10, -5, 1,
        2, 1, 10, 5, 0.5, 2, 10, -35, 0.5,   2, 1, -10, 5, 0.5, 2, -10, -35, 0.5]})";
    const std::string turnC =
        R"({"a": {"bones": {"c": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}}}})";
    const std::string deformPlain = R"({"a": {"deform": {"default": {"s": {"m": [
        {"time": 0}, {"time": 1, "offset": 4, "vertices": [6, 2, -4]}]}}}}})";
    const std::string deformWeighted = R"({"a": {"deform": {"default": {"s": {"m": [
        {"time": 0}, {"time": 1, "offset": 4, "vertices": [8, 0, 8, 0]}]}}}}})";
    struct Case {
        const char* name;
        std::string json;
        float time;
        std::vector<Vec2> positions;
    } cases[] = {
        {"unweighted, setup", meshSkeleton(plain), 0, {{90, 45}, {110, 45}, {110, 55}, {90, 55}}},
        {"weighted, setup", meshSkeleton(weighted), 0, {{90, 45}, {110, 45}, {110, 55}, {90, 55}}},
        // c turned a quarter: the offsets (10, -35) and (-10, -35) from c at (100, 90) land at (135, 100)
        // and (135, 80); the top corners then lie halfway between those and their places under b.
        {"weighted, c turned",
         meshSkeleton(weighted, turnC),
         1,
         {{90, 45}, {110, 45}, {(110 + 135) / 2.f, (55 + 100) / 2.f}, {(90 + 135) / 2.f, (55 + 80) / 2.f}}},
        {"weighted, c half turned",
         meshSkeleton(weighted, turnC),
         0.5f,
         {{90, 45}, {110, 45}, {0, 0}, {0, 0}}}, // checked below only for its untouched bottom
        // The key moves vertex 2 by (6, 2) and vertex 3 by (-4, 0); halfway it moves them half as far.
        {"unweighted deform",
         meshSkeleton(plain, deformPlain),
         1,
         {{90, 45}, {110, 45}, {116, 57}, {86, 55}}},
        {"unweighted deform, halfway",
         meshSkeleton(plain, deformPlain),
         0.5f,
         {{90, 45}, {110, 45}, {113, 56}, {88, 55}}},
        // Deforming a weighted mesh moves each influence: both of vertex 2's by 8 along x moves it by 8.
        {"weighted deform",
         meshSkeleton(weighted, deformWeighted),
         1,
         {{90, 45}, {110, 45}, {118, 55}, {90, 55}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonAnimationState state(load(c.json));
        if (c.json.find("\"a\"") != std::string::npos) {
            ASSERT_TRUE(state.setAnimation("a", false));
            state.update(c.time);
        }
        if (std::string(c.name) == "weighted, c half turned") {
            engine::SkeletonDrawList list;
            state.computeDrawList(list);
            ASSERT_EQ(list.positions.size(), 4u);
            expectPoint(list.positions[0], {90, 45}, "bottom-left stays");
            EXPECT_GT(list.positions[2].x, 110) << "the top-right corner swings out with c";
            continue;
        }
        expectMesh(state, c.positions, c.name);
    }
}

TEST(SkeletonMeshes, UvsMapOntoTheRegionAndLinkedMeshesShareTheirParentsShape) {
    // uvs over the whole picture: on "trimmed" (a 20 x 10 picture whose 10 x 6 packed part starts 4 right
    // and 2 up) the picture's centre (0.5, 0.5) is the packed part's (0.6, 0.5), at page (64 + 6, 3).
    // On "turned" (upright 16 x 8, packed a quarter turn counter-clockwise at (32, 0)) the upright
    // top-left corner lies at the region's bottom-left on the page: (32, 16).
    const std::string mesh = R"({"type": "mesh", "path": "trimmed", "uvs": [0.5, 0.5, 0, 0, 1, 1],
        "triangles": [0, 1, 2], "vertices": [0, 0, -10, 5, 10, -5]})";
    const std::string linked = R"(, "alt": {"type": "linkedmesh", "parent": "m", "path": "turned"},
        "still": {"type": "linkedmesh", "parent": "m", "path": "turned", "deform": false})";
    const std::string deform =
        R"({"a": {"deform": {"default": {"s": {"m": [{"time": 0, "vertices": [5, 5]}]}}},
        "slots": {"s": {"attachment": [{"time": 0, "name": "ALT"}]}}}})";
    for (const char* shown : {"m", "alt", "still"}) {
        SCOPED_TRACE(shown);
        std::string anim = deform;
        anim.replace(anim.find("ALT"), 3, shown);
        SkeletonAnimationState state(load(meshSkeleton(mesh, anim, linked)));
        ASSERT_TRUE(state.setAnimation("a", false));
        state.update(0);
        engine::SkeletonDrawList list;
        state.computeDrawList(list);
        ASSERT_EQ(list.items.size(), 1u);
        ASSERT_EQ(list.positions.size(), 3u);
        ASSERT_EQ(list.indices.size(), 3u);
        EXPECT_TRUE(list.indices[0] == 0 && list.indices[1] == 1 && list.indices[2] == 2);
        const bool deformed = std::string(shown) != "still";
        expectPoint(list.positions[0], deformed ? Vec2{105, 55} : Vec2{100, 50},
                    "deformed by the parent's keys");
        expectPoint(list.positions[1], {90, 55}, "the parent's vertices");
        if (std::string(shown) == "m") {
            expectPoint(list.uvs[0], {70 / 128.f, 3 / 64.f}, "picture centre", 1e-5f);
            expectPoint(list.uvs[1], {60 / 128.f, -2 / 64.f}, "picture top-left, 4 left and 2 above", 1e-5f);
        } else {
            expectPoint(list.uvs[1], {32 / 128.f, 16 / 64.f}, "turned region, upright top-left", 1e-5f);
        }
    }
}

// A leg as rigs build it: "upper" at the origin and "lower" 10 along it, both 10 long, a "foot" at the
// end of the lower one, and a free "target" bone. `hip` is what holds the upper bone (its setup values),
// `upper` and `target` the setup values of those bones; `constraints` the file's constraint lists.
std::string leg(const std::string& hip, const std::string& upper, const std::string& target,
                const std::string& constraints, const std::string& animations = "{}") {
    return withMembers(skeleton(R"([{"name": "root"}, {"name": "hip", "parent": "root")" + hip + R"(},
        {"name": "upper", "parent": "hip", "length": 10)" +
                                    upper + R"(},
        {"name": "lower", "parent": "upper", "x": 10, "length": 10},
        {"name": "foot", "parent": "lower", "x": 10},
        {"name": "target", "parent": "root")" +
                                    target + "}]",
                                "[]", "[]", animations),
                       constraints);
}

Vec2 worldOf(const SkeletonAnimationState& state, const char* bone) {
    return state.boneWorldPosition(state.data().findBone(bone));
}

// Where the knee ("lower") and the foot end up. Bending positive turns the lower bone counter-clockwise
// from the upper one, in the space that holds the upper bone: with the target at (10, 10) the knee goes
// to (10, 0) and the shin up, or, bending negative, the knee to (0, 10) and the shin along x.
TEST(SkeletonConstraints, IkTurnsTheChainSoItsEndReachesTheTarget) {
    const std::string twoBones = R"("ik": [{"name": "leg", "bones": ["upper", "lower"], "target": "target")";
    const std::string oneBone = R"("ik": [{"name": "leg", "bones": ["upper"], "target": "target")";
    const float r = std::sqrt(0.5f) * 10; // 10 at 45 degrees
    struct Case {
        const char* name;
        std::string json;
        Vec2 knee, foot;
    } cases[] = {
        {"two bones, bending positive",
         leg("", "", R"(, "x": 10, "y": 10)", twoBones + "}]"),
         {10, 0},
         {10, 10}},
        {"two bones, bending negative",
         leg("", "", R"(, "x": 10, "y": 10)", twoBones + R"(, "bendPositive": false}])"),
         {0, 10},
         {10, 10}},
        {"two bones, half mixed",
         leg("", "", R"(, "x": 10, "y": 10)", twoBones + R"(, "bendPositive": false, "mix": 0.5}])"),
         {r, r},
         {r + 10, r}},
        {"two bones, out of reach: straight toward it",
         leg("", "", R"(, "y": 30)", twoBones + "}]"),
         {0, 10},
         {0, 20}},
        {"two bones, under a turned hip",
         leg(R"(, "rotation": 90)", "", R"(, "x": -10, "y": 10)", twoBones + "}]"),
         {0, 10},
         {-10, 10}},
        // The hip mirrors the leg: positive still means counter-clockwise in the hip's own space.
        {"two bones, under a mirrored hip",
         leg(R"(, "scaleX": -1)", "", R"(, "x": -10, "y": 10)", twoBones + "}]"),
         {-10, 0},
         {-10, 10}},
        // The upper bone mirrors what hangs on it: the lower bone must turn the other way in its space.
        {"two bones, a mirrored upper bone",
         leg("", R"(, "scaleY": -1)", R"(, "x": 10, "y": 10)", twoBones + "}]"),
         {10, 0},
         {10, 10}},
        {"one bone", leg("", "", R"(, "y": 10)", oneBone + "}]"), {0, 10}, {0, 20}},
        {"one bone, half mixed",
         leg("", "", R"(, "y": 10)", oneBone + R"(, "mix": 0.5}])"),
         {r, r},
         {2 * r, 2 * r}},
        {"one bone, its x scale negative",
         leg("", R"(, "scaleX": -1)", R"(, "y": 10)", oneBone + "}]"),
         {0, 10},
         {0, 20}},
        {"mix 0 leaves the leg as set up",
         leg("", "", R"(, "y": 10)", oneBone + R"(, "mix": 0}])"),
         {10, 0},
         {20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonAnimationState state(load(c.json));
        expectPoint(worldOf(state, "lower"), c.knee, "knee");
        expectPoint(worldOf(state, "foot"), c.foot, "foot");
    }
    // Too near to reach: the leg folds until the foot is as near as asked.
    SkeletonAnimationState folded(load(leg("", "", R"(, "x": 1)", twoBones + "}]")));
    expectPoint(worldOf(folded, "foot"), {1, 0}, "folded foot", 1e-3f);
}

// A transform constraint moves the follower "f" (at (5, 5), its child "g" 10 along it) toward the
// target "t" (at (20, 10), turned a quarter, twice as long along its x axis), by its mixes.
TEST(SkeletonConstraints, TransformMovesBonesTowardTheTargetByItsMixes) {
    auto rig = [](const std::string& constraint, const std::string& target = "") {
        return withMembers(skeleton(R"([{"name": "root"}, {"name": "f", "parent": "root", "x": 5, "y": 5},
            {"name": "g", "parent": "f", "x": 10},
            {"name": "t", "parent": "root", "x": 20, "y": 10, "rotation": 90, "scaleX": 2)" +
                                    target + "}]"),
                           R"("transform": [{"name": "copy", "bones": ["f"], "target": "t")" + constraint +
                               "}]");
    };
    const std::string none = R"(, "rotateMix": 0, "translateMix": 0, "scaleMix": 0, "shearMix": 0)";
    auto only = [&](const std::string& mix, const std::string& more = "") {
        std::string mixes = none;
        mixes.replace(mixes.find("\"" + mix + "\": 0"), mix.size() + 5, "\"" + mix + "\": " + more);
        return mixes;
    };
    struct Case {
        const char* name;
        std::string json;
        Vec2 f, g;
    } cases[] = {
        {"no mix", rig(none), {5, 5}, {15, 5}},
        {"rotation", rig(only("rotateMix", "1")), {5, 5}, {5, 15}},
        {"rotation with an offset", rig(only("rotateMix", "1") + R"(, "rotation": 90)"), {5, 5}, {-5, 5}},
        {"rotation half mixed",
         rig(only("rotateMix", "0.5")),
         {5, 5},
         {5 + std::sqrt(50.f), 5 + std::sqrt(50.f)}},
        {"translation with an offset along the target's x",
         rig(only("translateMix", "1") + R"(, "x": 1)"),
         {20, 12},
         {30, 12}},
        {"translation half mixed", rig(only("translateMix", "0.5")), {12.5f, 7.5f}, {22.5f, 7.5f}},
        {"scale", rig(only("scaleMix", "1")), {5, 5}, {25, 5}},
        {"scale half mixed, with an offset",
         rig(only("scaleMix", "0.5") + R"(, "scaleX": 1)"),
         {5, 5},
         {25, 5}},
        {"every mix, as by default", rig(""), {20, 10}, {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkeletonAnimationState state(load(c.json));
        expectPoint(worldOf(state, "f"), c.f, "follower");
        expectPoint(worldOf(state, "g"), c.g, "its child");
    }
    // Shear: the follower's y axis takes the angle the target's makes with its x axis.
    SkeletonAnimationState sheared(load(rig(only("shearMix", "1"), R"(, "shearY": 30)")));
    const engine::Affine& f = sheared.boneWorldTransform(sheared.data().findBone("f"));
    EXPECT_NEAR(std::atan2(f.d, f.c) * 180 / M_PI, 120, 1e-3);
    EXPECT_NEAR(std::hypot(f.c, f.d), 1, 1e-5);
}

// Constraints act by their order numbers: a follower copying the arm's rotation sees the arm as IK
// turned it only when IK comes first. A constraint that needs a skin acts while that skin is shown.
TEST(SkeletonConstraints, ConstraintsActInTheirOrderAndUnderTheirSkin) {
    auto rig = [](int ikOrder, int transformOrder, bool skin) {
        return withMembers(
            skeleton(R"([{"name": "root"}, {"name": "arm", "parent": "root", "length": 10},
                         {"name": "t", "parent": "root", "y": 10}, {"name": "f", "parent": "root", "x": 30}])",
                     "[]", skin ? R"([{"name": "default"}, {"name": "armed", "ik": ["reach"]}])" : "[]"),
            R"("ik": [{"name": "reach", "order": )" + std::to_string(ikOrder) +
                R"(, "bones": ["arm"], "target": "t")" + (skin ? R"(, "skin": true)" : "") + R"(}],
               "transform": [{"name": "copy", "order": )" +
                std::to_string(transformOrder) +
                R"(, "bones": ["f"], "target": "arm", "translateMix": 0, "scaleMix": 0, "shearMix": 0}])");
    };
    auto angleOf = [](const SkeletonAnimationState& state, const char* bone) {
        const engine::Affine& w = state.boneWorldTransform(state.data().findBone(bone));
        return std::atan2(w.b, w.a) * 180 / M_PI;
    };
    SkeletonAnimationState ikFirst(load(rig(0, 1, false)));
    EXPECT_NEAR(angleOf(ikFirst, "arm"), 90, 1e-3);
    EXPECT_NEAR(angleOf(ikFirst, "f"), 90, 1e-3) << "the follower copies the turned arm";
    SkeletonAnimationState transformFirst(load(rig(1, 0, false)));
    EXPECT_NEAR(angleOf(transformFirst, "arm"), 90, 1e-3);
    EXPECT_NEAR(angleOf(transformFirst, "f"), 0, 1e-3) << "the follower copied the arm before IK turned it";

    SkeletonAnimationState skinned(load(rig(0, 1, true)));
    EXPECT_NEAR(angleOf(skinned, "arm"), 0, 1e-3) << "the default skin does not list the constraint";
    ASSERT_TRUE(skinned.setSkin("armed"));
    EXPECT_NEAR(angleOf(skinned, "arm"), 90, 1e-3);
    ASSERT_TRUE(skinned.setSkin("default"));
    EXPECT_NEAR(angleOf(skinned, "arm"), 0, 1e-3);
}

// IK keys set the mix (blended) and the bend (held until the next key); transform keys set the mixes.
// The target bone moving with the animation takes the leg with it, as a walk does. The hip follows the
// target by a transform constraint ordered before the leg's IK, which then bends from where the hip is.
TEST(SkeletonConstraints, TimelinesSetTheMixesAndTheBendAndTheLegFollowsItsTarget) {
    const std::string json =
        leg("", "", R"(, "x": 10, "y": 10)",
            R"("ik": [{"name": "leg", "order": 1, "bones": ["upper", "lower"], "target": "target"}],
               "transform": [{"name": "copy", "bones": ["hip"], "target": "target", "rotateMix": 0,
                              "scaleMix": 0, "shearMix": 0, "translateMix": 0}])",
            R"({"a": {"ik": {"leg": [{"time": 0, "mix": 0}, {"time": 1, "bendPositive": false}]}},
                "walk": {"bones": {"target": {"translate": [{"time": 0}, {"time": 1, "x": 10, "y": -10}]}}},
                "copy": {"transform": {"copy": [{"time": 0, "translateMix": 0}, {"time": 1, "translateMix": 1}]}}})");
    const float r = std::sqrt(0.5f) * 10;
    struct Case {
        const char* animation;
        float time;
        Vec2 knee, foot;
    } cases[] = {
        {"a", 0, {10, 0}, {20, 0}},        // mix 0: as set up
        {"a", 0.5f, {10, 0}, {10 + r, r}}, // mix 0.5, bending positive: the shin half up
        {"a", 1, {0, 10}, {10, 10}},       // mix 1, bending negative
        {"walk", 0, {10, 0}, {10, 10}},    // the target at (10, 10)
        {"walk", 1, {10, 0}, {20, 0}},     // the target at (20, 0): a straight leg
        // The hip halfway to the target, at (5, 5); the leg still reaches the target, bending positive.
        {"copy", 0.5f, {14.11438f, 0.88562f}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        SkeletonAnimationState state(load(json));
        ASSERT_TRUE(state.setAnimation(c.animation, false));
        state.update(c.time);
        expectPoint(worldOf(state, "lower"), c.knee, "knee", 1e-3f);
        expectPoint(worldOf(state, "foot"), c.foot, "foot", 1e-3f);
    }
}

TEST(SkeletonLoad, UnreadableFilesGiveAnEmptySkeletonAndOneWarning) {
    const int before = engine::warningCount();
    const SkeletonData data =
        engine::loadSkeletonFiles("/nonexistent/skeleton.json", "/nonexistent/skeleton.atlas", 1);
    EXPECT_FALSE(data.valid());
    EXPECT_EQ(engine::warningCount(), before + 1);
}

// An older export in a folder of its own: the atlas gives no page size, so the page picture beside it
// says how large the page is. Read by file, the pages name those pictures, and a page whose picture is
// missing (or is no picture) refuses the skeleton with one warning.
TEST(SkeletonLoad, AnAtlasWithoutSizeLinesTakesItsPicturesBesideIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zirvalo-skeleton-" + std::to_string(::getpid())) / "rigs";
    std::filesystem::create_directories(dir);
    engine::Image page;
    page.width = 64;
    page.height = 32;
    page.pixels.assign(64 * 32 * 4, 255);
    ASSERT_TRUE(engine::savePng((dir / "hero.png").string(), page));
    std::ofstream(dir / "hero.json") << skeleton(
        kBones, R"([{"name": "s", "bone": "root", "attachment": "box"}])",
        R"([{"name": "default", "attachments": {"s": {"box": {}}}}])");
    std::ofstream(dir / "hero.atlas") << "\nhero.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                                         "box\n  rotate: false\n  xy: 16, 8\n  size: 32, 16\n  orig: 32, 16\n"
                                         "  offset: 0, 0\n  index: -1\n";
    std::ofstream(dir / "lost.atlas") << "\nlost.png\nbox\n  xy: 0, 0\n  size: 4, 4\n";
    std::ofstream(dir / "text.png") << "not a picture";
    std::ofstream(dir / "text.atlas") << "\ntext.png\nbox\n  xy: 0, 0\n  size: 4, 4\n";

    const int before = engine::warningCount();
    SkeletonAnimationState state(
        engine::loadSkeletonFiles((dir / "hero.json").string(), (dir / "hero.atlas").string(), 1));
    ASSERT_TRUE(state.data().valid());
    EXPECT_EQ(engine::warningCount(), before);
    ASSERT_EQ(state.data().pages.size(), 1u);
    EXPECT_EQ(state.data().pages[0], (dir / "hero.png").string());
    std::vector<SkeletonQuad> quads;
    state.computeQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    // The region covers the middle of the 64 x 32 page: u 0.25..0.75, v 0.25..0.75.
    const Vec2 uv[4] = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}};
    for (int i = 0; i < 4; ++i) expectPoint(quads[0].uv[i], uv[i], "uv " + std::to_string(i), 1e-6f);

    for (const char* atlas : {"lost.atlas", "text.atlas"}) {
        SCOPED_TRACE(atlas);
        const int warningsBefore = engine::warningCount();
        ::testing::internal::CaptureStderr();
        const SkeletonData data =
            engine::loadSkeletonFiles((dir / "hero.json").string(), (dir / atlas).string(), 1);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(data.valid());
        EXPECT_NE(log.find("has no size line and its picture cannot be read"), std::string::npos) << log;
        // The undecodable picture also says why it is none.
        EXPECT_EQ(engine::warningCount(), warningsBefore + (std::string(atlas) == "text.atlas" ? 2 : 1));
    }
    std::filesystem::remove_all(dir.parent_path());
}

TEST(SkeletonQuads, PosingAndMakingQuadsReuseTheirBuffers) {
    const std::string json =
        skeleton(kBones, kSlots, std::string(R"([{"name": "default", "attachments": )") + kSkin + "}]",
                 R"({"a": {"bones": {"b": {"rotate": [{"angle": 0}, {"time": 1, "angle": 90}]}},
                                          "slots": {"back": {"color": [{"color": "ff0000ff"}, {"time": 1, "color": "00ff00ff"}]}}}})");
    SkeletonAnimationState state(load(json));
    ASSERT_TRUE(state.setAnimation("a", true));
    std::vector<SkeletonQuad> quads;
    engine::SkeletonDrawList list;
    state.update(1 / 60.f);
    state.computeQuads(quads);
    state.computeDrawList(list);
    const long before = allocations.load();
    for (int frame = 0; frame < 120; ++frame) {
        state.update(1 / 60.f);
        state.computeQuads(quads);
        state.computeDrawList(list);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(quads.size(), 2u);
}

// The loading screen's own skeleton from the asset pack, which every test program is built after: a
// renamed or missing file is a fault, not a reason to skip.
TEST(SkeletonLoad, TheLoadingScreenSkeletonLoadsAndPlays) {
    const std::filesystem::path dir = ZIRVALO_ASSET_DIR;
    ASSERT_TRUE(std::filesystem::exists(dir / "loading.json")) << "no loading.json in the asset pack " << dir;
    const int before = engine::warningCount();
    SkeletonAnimationState state(
        engine::loadSkeletonFiles((dir / "loading.json").string(), (dir / "loading.atlas").string(), 1));
    ASSERT_TRUE(state.data().valid());
    EXPECT_EQ(engine::warningCount(), before);
    ASSERT_TRUE(state.setAnimation("Loading", true));
    const int flower = state.data().findSlot("flower");
    ASSERT_GE(flower, 0);
    std::vector<SkeletonQuad> quads;
    state.computeQuads(quads);
    ASSERT_EQ(quads.size(), state.data().slots.size());
    const Vec2 start = quads[size_t(flower)].corners[0] - quads[size_t(flower)].corners[2];
    // A quarter of the loop turns the flower a quarter clockwise: its diagonal (x, y) becomes (y, -x).
    state.update(state.data().animations[0].duration / 4);
    state.computeQuads(quads);
    const Vec2 later = quads[size_t(flower)].corners[0] - quads[size_t(flower)].corners[2];
    expectPoint(later, {start.y, -start.x}, "flower diagonal", 1e-2f);
    for (const SkeletonQuad& q : quads) {
        EXPECT_EQ(q.page, (dir / "loading.png").string()) << "the picture beside the atlas";
        for (const Vec2& uv : q.uv) EXPECT_TRUE(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1);
    }
}

} // namespace
