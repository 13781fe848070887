// The generated asset pack against its manifest, and the game's code against the manifest.
#include "engine/image.h"
#include "engine/particles/particle_config.h"
#include "engine/particles/plist.h"
#include "levels/haldi/haldi_checkpoints.h"
#include "levels/spa/spa_tables.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string name, kind;
    int width = 0, height = 0;
    std::string recipe;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> cols;
    std::string cur;
    for (char c : line) {
        if (c == '\t') {
            cols.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    cols.push_back(cur);
    return cols;
}

// Reads the manifest; a malformed row is reported through `problems` rather than skipped silently.
std::vector<Entry> readManifest(std::vector<std::string>& problems) {
    std::vector<Entry> entries;
    std::istringstream in(readFile(fs::path(ZIRVALO_SOURCE_DIR) / "assets" / "manifest.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto cols = splitTabs(line);
        if (cols.size() != 7) {
            problems.push_back("not 7 columns: " + line);
            continue;
        }
        Entry e{cols[0], cols[1], 0, 0, cols[4]};
        if (e.kind == "png") {
            e.width = std::atoi(cols[2].c_str());
            e.height = std::atoi(cols[3].c_str());
        }
        entries.push_back(e);
    }
    return entries;
}

const std::vector<Entry>& manifest() {
    static std::vector<std::string> problems;
    static const std::vector<Entry> entries = readManifest(problems);
    return entries;
}

fs::path packPath(const std::string& name) {
    return fs::path(ZIRVALO_ASSET_DIR) / name;
}

// ---- string literals in C++ source

// Every ordinary string literal's contents, skipping comments and character literals. Raw strings are
// not used for asset names, so they are read as plain literals (good enough for a scan).
std::vector<std::string> stringLiterals(const std::string& src) {
    std::vector<std::string> out;
    size_t i = 0, n = src.size();
    while (i < n) {
        char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t end = src.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'') {
            ++i;
            while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '"') {
            std::string lit;
            ++i;
            while (i < n && src[i] != '"') {
                if (src[i] == '\\' && i + 1 < n) {
                    lit += src[i + 1];
                    i += 2;
                } else {
                    lit += src[i++];
                }
            }
            ++i;
            out.push_back(lit);
        } else {
            ++i;
        }
    }
    return out;
}

bool isAssetName(const std::string& s) {
    for (const char* ext : {".png", ".plist", ".mp3", ".json", ".atlas"}) {
        std::string e(ext);
        if (s.size() > e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// A literal names a manifest entry exactly, or, with "%d" in it, matches at least one expanded name.
bool inManifest(const std::string& literal, const std::set<std::string>& names) {
    if (names.count(literal)) return true; // also the run-time names the manifest keeps as patterns
    if (literal.find("%d") == std::string::npos) return names.count(literal) > 0;
    std::string pattern;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal.compare(i, 2, "%d") == 0) {
            pattern += "[0-9]+";
            ++i;
        } else if (std::string("\\^$.|?*+()[]{}").find(literal[i]) != std::string::npos) {
            pattern += std::string("\\") + literal[i];
        } else {
            pattern += literal[i];
        }
    }
    std::regex re(pattern);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return std::regex_match(n, re); });
}

// ---- MP3 frames

// Walks MPEG-1 Layer III frames from the start (after an optional ID3v2 tag); returns the playing time
// in seconds, or -1 when the data is not a clean run of frames.
double mp3Seconds(const std::string& data) {
    static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int kRates[4] = {44100, 48000, 32000, 0};
    size_t pos = 0;
    if (data.size() >= 10 && data.compare(0, 3, "ID3") == 0) {
        auto b = [&](size_t k) { return size_t(uint8_t(data[k])); };
        pos = 10 + ((b(6) << 21) | (b(7) << 14) | (b(8) << 7) | b(9));
    }
    double seconds = 0;
    int frames = 0;
    while (pos + 4 <= data.size()) {
        auto h0 = uint8_t(data[pos]), h1 = uint8_t(data[pos + 1]), h2 = uint8_t(data[pos + 2]);
        if (h0 != 0xFF || (h1 & 0xFE) != 0xFA) return -1; // sync, MPEG-1, Layer III
        int bitrate = kBitrates[h2 >> 4], rate = kRates[(h2 >> 2) & 3];
        if (bitrate == 0 || rate == 0) return -1;
        size_t length = 144 * bitrate * 1000 / rate + ((h2 >> 1) & 1);
        pos += length;
        seconds += 1152.0 / rate;
        ++frames;
    }
    return frames > 0 ? seconds : -1;
}

// ---- atlas

struct Atlas {
    std::string page;
    int width = 0, height = 0;
    std::map<std::string, std::vector<int>> regions; // name -> x, y, w, h
};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

Atlas parseAtlas(const std::string& text) {
    Atlas atlas;
    std::istringstream in(text);
    std::string line, region;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty()) continue;
        size_t colon = t.find(':');
        if (colon == std::string::npos) {
            if (atlas.page.empty()) {
                atlas.page = t;
            } else {
                region = t;
                atlas.regions[region];
            }
            continue;
        }
        std::string key = trim(t.substr(0, colon)), value = trim(t.substr(colon + 1));
        int a = 0, b = 0;
        if (std::sscanf(value.c_str(), "%d , %d", &a, &b) != 2) continue;
        if (region.empty() && key == "size") {
            atlas.width = a;
            atlas.height = b;
        } else if (!region.empty() && key == "xy") {
            atlas.regions[region] = {a, b, 0, 0};
        } else if (!region.empty() && key == "size" && atlas.regions[region].size() == 4) {
            atlas.regions[region][2] = a;
            atlas.regions[region][3] = b;
        }
    }
    return atlas;
}

// ---- coverage points

using Point = engine::Vec2;

// The spa's pimples and stray hairs, which the player has to find on the face.
std::vector<Point> spaBlemishes() {
    std::vector<Point> out(std::begin(spa::kPimples), std::end(spa::kPimples));
    for (const auto& hair : spa::kHairs) out.push_back(hair.at);
    return out;
}

// Alpha of a picture shown centred at `centre` (design units, y up) at design point `p`; -1 off the picture.
int alphaAt(const engine::Image& image, Point centre, Point p) {
    // Design points are whole units: the same pixel arithmetic as for whole numbers.
    const int x = static_cast<int>(p.x - centre.x) + image.width / 2;
    const int y = image.height / 2 - static_cast<int>(p.y - centre.y);
    if (image.empty() || x < 0 || y < 0 || x >= image.width || y >= image.height) return -1;
    return image.pixels[(size_t(y) * image.width + x) * 4 + 3];
}

} // namespace

TEST(AssetManifest, RowsAreWellFormedAndNamesUnique) {
    std::vector<std::string> problems;
    auto entries = readManifest(problems);
    std::set<std::string> seen;
    const std::set<std::string> kinds = {"png", "plist", "mp3", "json", "atlas", "runtime"};
    for (const auto& e : entries) {
        if (!seen.insert(e.name).second) problems.push_back("duplicate: " + e.name);
        if (!kinds.count(e.kind)) problems.push_back("unknown kind: " + e.name);
        if (e.kind == "png" && (e.width <= 0 || e.height <= 0)) problems.push_back("no size: " + e.name);
        if (e.kind != "runtime" && e.name.find("%d") != std::string::npos)
            problems.push_back("unexpanded pattern: " + e.name);
    }
    EXPECT_FALSE(entries.empty());
    EXPECT_EQ(problems, std::vector<std::string>{});
}

TEST(AssetPack, EveryPictureDecodesAtItsDeclaredSize) {
    int checked = 0;
    for (const auto& e : manifest()) {
        if (e.kind != "png") continue;
        engine::Image image = engine::loadImageFile(packPath(e.name).string());
        ASSERT_FALSE(image.empty()) << e.name;
        EXPECT_EQ(image.width, e.width) << e.name;
        EXPECT_EQ(image.height, e.height) << e.name;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Pictures whose pixels the game's mechanics rely on, sampled where it matters.
TEST(AssetPack, PicturesTheMechanicsRelyOnHaveTheRightPixels) {
    struct Sample {
        const char* name;
        double fx, fy; // position as a fraction of the size
        int alphaMin, alphaMax;
        const char* why;
    };
    const Sample samples[] = {
        {"Main_Brush_1.png", 0.5, 0.5, 255, 255, "brush erases fully in its middle"},
        {"Main_Brush_1.png", 0.0, 0.0, 0, 0, "brush leaves its corners alone"},
        {"Main_Brush_1.png", 0.5, 0.04, 1, 200, "brush edge is soft"},
        {"blackimage.png", 0.5, 0.5, 255, 255, "backdrop is opaque"},
        {"flash.png", 0.1, 0.9, 255, 255, "flash is opaque"},
        {"MakeupDmyBlank.png", 0.5, 0.5, 0, 0, "blank item shows nothing"},
        {"use_blank_image.png", 0.4, 0.45, 0, 0, "blank layer shows nothing"},
        {"makeup_char.png", 0.5, 0.5, 255, 255, "the face is solid at the screen centre"},
    };
    for (const auto& s : samples) {
        engine::Image image = engine::loadImageFile(packPath(s.name).string());
        ASSERT_FALSE(image.empty()) << s.name;
        int x = std::min(image.width - 1, int(s.fx * image.width));
        int y = std::min(image.height - 1, int(s.fy * image.height));
        int alpha = image.pixels[(size_t(y) * image.width + x) * 4 + 3];
        EXPECT_GE(alpha, s.alphaMin) << s.name << ": " << s.why;
        EXPECT_LE(alpha, s.alphaMax) << s.name << ": " << s.why;
    }
}

// The desktop install and the Android launcher take the icon from these exact paths; each size is the
// same rounded picture: opaque in the middle, see-through in the corners.
TEST(AssetPack, TheIconThemeHasEverySizeDrawnAlike) {
    const fs::path theme = fs::path(ZIRVALO_BINARY_DIR) / "icons" / "hicolor";
    for (int size : {48, 64, 72, 96, 128, 144, 192, 256, 512}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        SCOPED_TRACE(dir);
        engine::Image icon = engine::loadImageFile((theme / dir / "apps" / "zirvalo.png").string());
        ASSERT_FALSE(icon.empty());
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        auto alpha = [&](int x, int y) { return int(icon.pixels[(size_t(y) * icon.width + x) * 4 + 3]); };
        EXPECT_EQ(alpha(0, 0), 0);
        EXPECT_EQ(alpha(size - 1, size - 1), 0);
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(alpha(size / 2, 1), 255) << "the edges are filled between the corners";
    }
}

// Coverage is counted at fixed points; a point off the art would be rubbed blind (no paste or mask shows
// there) or sit under a layer drawn above the paint, so each must land on the right pixels.
TEST(AssetPack, CoveragePointsLieOnTheArtThatShowsThem) {
    struct Layer {
        const char* name;
        Point centre;
        bool covers; // true: opaque at every point; false: clear at every point
        const Point* points;
        size_t count;
    };
    const Point haldiAt{391, 473}, screen{384, 512};
    const std::vector<Point> blemishes = spaBlemishes();
    const Layer layers[] = {
        {"Haldi_Character.png", haldiAt, true, haldi::kCheckpoints, std::size(haldi::kCheckpoints)},
        {"Haldi_haldi.png", haldiAt, true, haldi::kCheckpoints, std::size(haldi::kCheckpoints)},
        {"Haldi_cloth.png", haldiAt, false, haldi::kCheckpoints, std::size(haldi::kCheckpoints)},
        {"Haldi_Hair.png", haldiAt, false, haldi::kCheckpoints, std::size(haldi::kCheckpoints)},
        {"spa_char.png", screen, true, spa::kMarkers, std::size(spa::kMarkers)},
        {"mask_1.png", screen, true, spa::kMarkers, std::size(spa::kMarkers)},
        {"mask_2.png", screen, true, spa::kMarkers, std::size(spa::kMarkers)},
        {"mask_3.png", screen, true, spa::kMarkers, std::size(spa::kMarkers)},
        {"spa_hair.png", screen, false, spa::kMarkers, std::size(spa::kMarkers)},
        {"spa_char.png", screen, true, blemishes.data(), blemishes.size()},
        {"spa_hair.png", screen, false, blemishes.data(), blemishes.size()},
    };
    for (const auto& layer : layers) {
        engine::Image image = engine::loadImageFile(packPath(layer.name).string());
        ASSERT_FALSE(image.empty()) << layer.name;
        std::vector<int> wrong;
        for (size_t i = 0; i < layer.count; ++i) {
            int alpha = alphaAt(image, layer.centre, layer.points[i]);
            if (layer.covers ? alpha < 128 : alpha >= 128) wrong.push_back(int(i));
        }
        EXPECT_EQ(wrong, std::vector<int>{})
            << layer.name << (layer.covers ? " leaves" : " hides") << " these points (indices)";
    }
}

// A tool in hand sits with its anchor under the finger while the game probes or stamps at a fixed offset
// from the finger; the tool's tip must be drawn there, or the effect shows away from the tool.
TEST(AssetPack, ToolsInHandHaveTheirTipAtTheWorkingPoint) {
    struct Tool {
        const char* name;
        double anchorX, anchorY; // fraction of the size, from the bottom left
        int dx, dy;              // working point from the anchor, design units (y up)
    };
    const Tool tools[] = {
        {"btmtool1_usebrush.png", 0.7, 0.25, -50, 80},
        {"btmtool2_usebrush.png", 0.6, 0.25, -30, 40},
        {"btmtool3_usebrush.png", 0.3, 0.2, 60, 100},
        {"useshower.png", 0.83, 0.15, -150, 160},
        {"use_towel.png", 0.5, 0.3, 0, 128},
        {"use_steamer.png", 0.5, 0.2, 0, 110},
        {"UseDarkCircle_1.png", 0.5, 0.3, 0, 150},
        {"UseDarkCircle_2.png", 0.5, 0.3, 0, 150},
        {"use_pimpleremover.png", 0.8, 0.2, -85, 110},
        {"use_eyebrowremover_1.png", 0.7, 0.25, -90, 90},
        {"use_eyebrowremover_2.png", 0.7, 0.25, -90, 90},
        {"usetool2_blush.png", 0.5, 0.5, 20, 40},
        {"usetool3_eyeshade.png", 0.2, 0.3, -10, 80},
        {"usetool4_maskara.png", 0.8, 0.2, -55, 120},
    };
    for (const auto& t : tools) {
        engine::Image image = engine::loadImageFile(packPath(t.name).string());
        ASSERT_FALSE(image.empty()) << t.name;
        int x = int(t.anchorX * image.width) + t.dx;
        int yUp = int(t.anchorY * image.height) + t.dy;
        // the remover's loop and the open tweezer's tips straddle the point: look within 10 pixels
        int best = -1;
        for (int oy = -10; oy <= 10; ++oy)
            for (int ox = -10; ox <= 10; ++ox)
                best = std::max(best, alphaAt(image, {float(image.width / 2), float(image.height / 2)},
                                              {float(x + ox), float(yUp + oy)}));
        EXPECT_GE(best, 128) << t.name << ": nothing drawn at its working point";
    }
}

// Each makeup step shows its step tool and its brush tool close together on the bar, and a tap runs every
// control whose box holds it; boxes that overlap would open the catalogue and pick up the brush at once.
TEST(AssetPack, MakeupStepAndBrushToolsBarelyShareTaps) {
    struct Pair {
        const char *tool, *brush;
        Point toolAt, brushAt; // places on the bar (I5Height 80 already taken off)
        int allowed;           // overlap in units the layout cannot avoid
    };
    const Pair pairs[] = {
        {"btmtool2_blusherbox.png", "btmtool2_blushbrush.png", {390, 73}, {410, 13}, 0},
        {"btmtool3_eyeshade.png", "btmtool3_eyeshadebrush.png", {395, 58}, {400, 3}, 0},
        {"btmtool4_maskarabottel.png", "btmtool4_maskarabrush.png", {365, 59}, {390, 64}, 10},
    };
    for (const auto& p : pairs) {
        engine::Image a = engine::loadImageFile(packPath(p.tool).string());
        engine::Image b = engine::loadImageFile(packPath(p.brush).string());
        ASSERT_FALSE(a.empty() || b.empty()) << p.tool;
        int overlapX = std::min(p.toolAt.x + a.width / 2, p.brushAt.x + b.width / 2) -
                       std::max(p.toolAt.x - a.width / 2, p.brushAt.x - b.width / 2);
        int overlapY = std::min(p.toolAt.y + a.height / 2, p.brushAt.y + b.height / 2) -
                       std::max(p.toolAt.y - a.height / 2, p.brushAt.y - b.height / 2);
        EXPECT_LE(std::min(overlapX, overlapY), p.allowed) << p.tool << " and " << p.brush;
    }
}

TEST(AssetPack, ParticleDefinitionsHaveTheStandardKeysAndTheirTextures) {
    const char* required[] = {"emitterType",
                              "maxParticles",
                              "duration",
                              "particleLifespan",
                              "speed",
                              "angle",
                              "gravityx",
                              "gravityy",
                              "radialAcceleration",
                              "tangentialAcceleration",
                              "startColorRed",
                              "startColorAlpha",
                              "finishColorRed",
                              "finishColorAlpha",
                              "startColorVarianceRed",
                              "finishColorVarianceAlpha",
                              "startParticleSize",
                              "startParticleSizeVariance",
                              "finishParticleSize",
                              "finishParticleSizeVariance",
                              "blendFuncSource",
                              "blendFuncDestination",
                              "textureFileName"};
    std::set<std::string> pictures;
    for (const auto& e : manifest())
        if (e.kind == "png") pictures.insert(e.name);
    int checked = 0;
    for (const auto& e : manifest()) {
        if (e.kind != "plist") continue;
        std::string text = readFile(packPath(e.name));
        engine::PlistResult plist = engine::parsePlist(text);
        ASSERT_TRUE(plist.ok) << e.name << ": " << plist.error;
        ASSERT_EQ(plist.root.kind, engine::PlistKind::Dict) << e.name;
        for (const char* key : required)
            EXPECT_NE(plist.root.find(key), nullptr) << e.name << " lacks " << key;
        const engine::PlistValue* texture = plist.root.find("textureFileName");
        ASSERT_NE(texture, nullptr) << e.name;
        EXPECT_TRUE(pictures.count(texture->string)) << e.name << " names " << texture->string;
        EXPECT_TRUE(fs::exists(packPath(texture->string))) << e.name << " names " << texture->string;
        engine::ParticleConfig config = engine::parseParticleConfig(text, e.name.c_str());
        EXPECT_TRUE(config.valid) << e.name;
        EXPECT_GT(engine::effectiveEmissionRate(config), 0.f) << e.name << " would emit nothing";
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(AssetPack, SoundsAreCleanMp3FramesAndTheMusicLastsHalfAMinute) {
    int checked = 0;
    for (const auto& e : manifest()) {
        if (e.kind != "mp3") continue;
        std::string data = readFile(packPath(e.name));
        ASSERT_GE(data.size(), 4u) << e.name;
        bool id3 = data.compare(0, 3, "ID3") == 0;
        bool sync = uint8_t(data[0]) == 0xFF && (uint8_t(data[1]) & 0xE0) == 0xE0;
        EXPECT_TRUE(id3 || sync) << e.name;
        double seconds = mp3Seconds(data);
        EXPECT_GT(seconds, 0.02) << e.name << " is not a run of MPEG frames";
        if (e.name == "SouthIndianMusic.mp3") {
            EXPECT_GE(seconds, 30.0);
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(AssetPack, LoadingSkeletonNamesOnlyRegionsOfItsAtlas) {
    Atlas atlas = parseAtlas(readFile(packPath("loading.atlas")));
    ASSERT_FALSE(atlas.page.empty());
    engine::Image page = engine::loadImageFile(packPath(atlas.page).string());
    ASSERT_FALSE(page.empty()) << atlas.page;
    EXPECT_EQ(page.width, atlas.width);
    EXPECT_EQ(page.height, atlas.height);
    ASSERT_FALSE(atlas.regions.empty());
    for (const auto& [name, r] : atlas.regions) {
        ASSERT_EQ(r.size(), 4u) << name;
        EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= atlas.width &&
                    r[1] + r[3] <= atlas.height)
            << name << " lies outside its page";
    }

    std::string json = readFile(packPath("loading.json"));
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject() && doc.HasMember("skeleton") && doc.HasMember("bones") &&
                doc.HasMember("slots") && doc.HasMember("skins") && doc.HasMember("animations"));
    std::set<std::string> bones;
    for (const auto& b : doc["bones"].GetArray()) {
        ASSERT_TRUE(b.HasMember("name"));
        if (b.HasMember("parent")) {
            EXPECT_TRUE(bones.count(b["parent"].GetString())) << "parent after child";
        }
        bones.insert(b["name"].GetString());
    }
    for (const auto& s : doc["slots"].GetArray()) EXPECT_TRUE(bones.count(s["bone"].GetString()));
    ASSERT_TRUE(doc["skins"].IsArray() && doc["skins"].Size() > 0);
    const auto& attachments = doc["skins"][0]["attachments"];
    int regionsUsed = 0;
    for (auto slot = attachments.MemberBegin(); slot != attachments.MemberEnd(); ++slot) {
        for (auto att = slot->value.MemberBegin(); att != slot->value.MemberEnd(); ++att) {
            std::string region =
                att->value.HasMember("path") ? att->value["path"].GetString() : att->name.GetString();
            EXPECT_TRUE(atlas.regions.count(region)) << "no atlas region " << region;
            ++regionsUsed;
        }
    }
    EXPECT_GT(regionsUsed, 0);
    ASSERT_TRUE(doc["animations"].HasMember("Loading"));
    // RapidJSON 1.1.0's iterators have no C++20 inequality (clang calls `!=` ambiguous): compare with ==.
    const auto& moved = doc["animations"]["Loading"]["bones"];
    for (auto b = moved.MemberBegin(); !(b == moved.MemberEnd()); ++b)
        EXPECT_TRUE(bones.count(b->name.GetString())) << "animation moves an unknown bone";
}

TEST(AssetScan, LiteralExtractionAndPatternMatching) {
    const std::string src = "// \"commented.png\"\n"
                            "/* \"block.png\" */ auto a = \"mask_%d.png\"; char q = '\"';\n"
                            "auto b = \"say \\\"hi\\\"\"; auto c = \"Pimple Burst.mp3\";";
    EXPECT_EQ(stringLiterals(src),
              (std::vector<std::string>{"mask_%d.png", "say \"hi\"", "Pimple Burst.mp3"}));
    const std::set<std::string> names = {"mask_1.png", "mask_2.png", "Pimple Burst.mp3", "a.b.png"};
    struct Case {
        const char* literal;
        bool expected;
    } cases[] = {{"mask_%d.png", true},   {"mask_1.png", true},       {"mask_4.png", false},
                 {"masks_%d.png", false}, {"Pimple Burst.mp3", true}, {"a%db.png", false},
                 {"rating_%d.mp3", false}};
    for (const auto& c : cases) EXPECT_EQ(inManifest(c.literal, names), c.expected) << c.literal;
    EXPECT_TRUE(isAssetName("x.atlas"));
    EXPECT_FALSE(isAssetName(".png.txt"));
}

TEST(AssetScan, EveryAssetNameInTheGameCodeIsInTheManifest) {
    std::set<std::string> names;
    for (const auto& e : manifest()) names.insert(e.name);
    std::vector<std::string> missing;
    for (const char* dir : {"app", "shell", "common", "promo", "levels"}) {
        fs::path root = fs::path(ZIRVALO_SOURCE_DIR) / dir;
        if (!fs::exists(root)) continue;
        for (const auto& file : fs::recursive_directory_iterator(root)) {
            auto ext = file.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp") continue;
            for (const auto& lit : stringLiterals(readFile(file.path())))
                if (isAssetName(lit) && !inManifest(lit, names))
                    missing.push_back(file.path().filename().string() + ": " + lit);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}
