/*
 * Turns atlas text into pages and regions, and works out where the corners of each region's
 * picture fall on its page as 0..1 coordinates. The text is read line by line into an open region,
 * which is checked and stored when the next name line or the end of the text arrives. Corner
 * coordinates follow in a second pass, for pages whose size the text gave. A page without a size
 * keeps its regions unplaced until its picture's size is supplied, which the last function here
 * does for a whole atlas by asking a callback.
 */
#include "engine/skeleton/texture_atlas.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/number_text.h"

namespace engine {

namespace {

// Returns a view into the same characters, so it lives only as long as the text. Including '\r'
// lets lines ending in "\r\n" read like those ending in '\n'; a line of spaces alone comes back
// empty and so counts as blank.
std::string_view trim(std::string_view s) {
    const char* spaces = " \t\r\f\v";
    const size_t first = s.find_first_not_of(spaces);
    if (first == std::string_view::npos) return {};
    const size_t last = s.find_last_not_of(spaces);
    return s.substr(first, last - first + 1);
}

// Sizes and positions beyond this are certainly not a real texture and would overflow sums below.
constexpr int kMaxPixels = 1 << 20;

// Reads exactly `count` comma-separated integers.
bool readInts(std::string_view value, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t comma = value.find(',');
        // A comma must follow every item but the last. With count 2, "5" fails at the first item
        // for want of a comma and "5,6,7" fails at the second for having one.
        if ((comma == std::string_view::npos) != (i == count - 1)) return false;
        const std::string_view item = trim(value.substr(0, comma));
        if (item.empty()) return false;
        const char* begin = item.data();
        // from_chars takes a leading '-' but not a '+', so the plus is stepped over here. A lone
        // "+" leaves no digits and fails below.
        if (*begin == '+') ++begin;
        int v = 0;
        const auto [end, ec] = std::from_chars(begin, item.data() + item.size(), v);
        // Stopping short of the item's end means trailing characters, as in "12px" or "1.5"; a
        // number too large for int comes back as an error in ec.
        if (ec != std::errc() || end != item.data() + item.size()) return false;
        if (v > kMaxPixels || v < -kMaxPixels) return false;
        out[i] = v;
        if (comma != std::string_view::npos) value.remove_prefix(comma + 1);
    }
    return true;
}

// Whole turns are dropped and negative angles brought into 0..270: -90 becomes 270 and 450 becomes
// 90, while 45 is refused. placeRegion relies on this, as it divides the angle by 90 to pick
// corners.
std::optional<int> readRotation(std::string_view value) {
    if (value == "true") return 90;
    if (value == "false") return 0;
    int degrees = 0;
    if (!readInts(value, &degrees, 1)) return std::nullopt;
    degrees %= 360;
    if (degrees < 0) degrees += 360;
    if (degrees % 90 != 0) return std::nullopt;
    return degrees;
}

// A region as read, before its defaults and page coordinates are settled.
struct PendingRegion {
    AtlasRegion region;
    // Set once an original size has been read. Without it finishRegion takes the packed size as
    // the original, meaning nothing was stripped.
    bool hasOriginal = false;
};

bool finishRegion(PendingRegion& pending, TextureAtlas& atlas, std::string& error) {
    AtlasRegion& r = pending.region;
    if (!pending.hasOriginal) {
        r.originalWidth = r.width;
        r.originalHeight = r.height;
    }
    // Negative sizes are refused here and not in readInts, because offsets and the index go
    // through the same reader and may be negative.
    if (r.width < 0 || r.height < 0 || r.originalWidth < 0 || r.originalHeight < 0) {
        error = "region \"" + r.name + "\" has a negative size";
        return false;
    }
    if (atlas.regions.size() >= kMaxAtlasRegions) {
        error = "more than " + std::to_string(kMaxAtlasRegions) + " regions";
        return false;
    }
    // The region is moved out, so `pending` must be replaced before it is filled again; parse does
    // so at each region name.
    atlas.regions.push_back(std::move(r));
    return true;
}

// Checks a region against its page and works out its page coordinates.
bool placeRegion(AtlasRegion& r, const AtlasPage& page, std::string& error) {
    // A quarter turn swaps the sides on the page: a picture 30 wide and 10 high turned by 90
    // covers 10 x 30 pixels there. The bounds test and the coordinates must both use the swapped
    // sizes.
    const bool turned = r.degrees == 90 || r.degrees == 270;
    const int onPageWidth = turned ? r.height : r.width;
    const int onPageHeight = turned ? r.width : r.height;
    if (r.x < 0 || r.y < 0 || r.x + onPageWidth > page.width || r.y + onPageHeight > page.height) {
        error = "region \"" + r.name + "\" lies outside its page " + page.name;
        return false;
    }
    // The page size must be positive before this division. parse checks that with placed(),
    // placeAtlasPage by its own size test.
    const float u = float(r.x) / float(page.width), u2 = float(r.x + onPageWidth) / float(page.width);
    const float v = float(r.y) / float(page.height), v2 = float(r.y + onPageHeight) / float(page.height);
    // The page's own corners, counter-clockwise from bottom-left as the picture lies on the page. Packing
    // turned the picture counter-clockwise, so each upright corner now sits one page corner further on.
    const Vec2 pageCorner[4] = {{u, v2}, {u2, v2}, {u2, v}, {u, v}};
    // For 90 degrees the shift is 1, so the upright bottom-left corner takes the page's
    // bottom-right {u2, v2}, and the upright top-left wraps round to the page's bottom-left {u,
    // v2}.
    const int shift = r.degrees / 90;
    for (int i = 0; i < 4; ++i) r.uv[i] = pageCorner[(i + shift) % 4];
    return true;
}

std::optional<bool> readBool(std::string_view value) {
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

std::optional<float> readScale(std::string_view value) {
    const std::optional<double> d = parseDouble(value);
    if (!d || !std::isfinite(*d) || *d <= 0 || *d > 1e4) return std::nullopt;
    return float(*d);
}

bool parse(std::string_view text, TextureAtlas& atlas, std::string& error) {
    if (text.size() > kMaxAtlasTextBytes) {
        error = "atlas text larger than " + std::to_string(kMaxAtlasTextBytes) + " bytes";
        return false;
    }
    PendingRegion region;
    bool inRegion = false;
    bool expectPage = true;
    // Clearing the flag first makes a second call do nothing, so a region is stored once. Calling
    // it with no region open counts as success.
    auto finishPending = [&]() {
        if (!inRegion) return true;
        inRegion = false;
        return finishRegion(region, atlas, error);
    };
    bool pageHasSize = false;
    // A written size of zero or less is an error, whereas a missing size line leaves 0 x 0 and
    // passes. `pageHasSize` tells the two apart.
    auto finishPage = [&]() {
        if (atlas.pages.empty()) return true;
        const AtlasPage& page = atlas.pages.back();
        if (pageHasSize && (page.width <= 0 || page.height <= 0)) {
            error = "page " + page.name + " has no positive size";
            return false;
        }
        return true;
    };

    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber) + ": ";

        // A blank line only announces that a page name comes next. The open region is not closed
        // until that name or the end of the text, so several blank lines in a row, or some at the
        // start, change nothing.
        if (line.empty()) {
            expectPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // Both checks must come before the new name is stored: finishPage looks at the last
            // page, and the pending region is overwritten below.
            if (!finishPending()) return false;
            // A page's size is due by its first region, whose page coordinates depend on it.
            if (!finishPage()) return false;
            if (expectPage) {
                if (atlas.pages.size() >= kMaxAtlasPages) {
                    error = "more than " + std::to_string(kMaxAtlasPages) + " pages";
                    return false;
                }
                atlas.pages.push_back({std::string(line), 0, 0});
                expectPage = false;
                pageHasSize = false;
            } else {
                region = PendingRegion{};
                inRegion = true;
                region.region.name = std::string(line);
                region.region.page = int(atlas.pages.size()) - 1;
            }
            continue;
        }
        // After a blank line a property would otherwise be credited to the page or region before
        // it.
        if (atlas.pages.empty() || expectPage) {
            error = where + "a property before any page name";
            return false;
        }
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        // The same key means different things by position: "size" is the page's until the first
        // region name and the region's from then on.
        if (!inRegion) {
            AtlasPage& page = atlas.pages.back();
            if (key == "size") {
                int size[2];
                if (!readInts(value, size, 2)) {
                    error = where + "page size is not two numbers";
                    return false;
                }
                page.width = size[0];
                page.height = size[1];
                pageHasSize = true;
            } else if (key == "pma" || key == "premultipliedAlpha") {
                const std::optional<bool> pma = readBool(value);
                if (!pma) {
                    error = where + "\"" + std::string(key) + "\" is neither true nor false";
                    return false;
                }
                page.premultipliedAlpha = *pma;
            } else if (key == "scale") {
                const std::optional<float> scale = readScale(value);
                if (!scale) {
                    error = where + "page scale is not a positive number";
                    return false;
                }
                page.scale = *scale;
            }
            continue;
        }
        AtlasRegion& r = region.region;
        int values[4];
        // Stays true for keys not listed below, which is how unknown region lines are skipped
        // without an error.
        bool ok = true;
        if (key == "rotate") {
            const std::optional<int> degrees = readRotation(value);
            ok = degrees.has_value();
            if (ok) r.degrees = *degrees;
        } else if (key == "xy") {
            ok = readInts(value, values, 2);
            if (ok) r.x = values[0], r.y = values[1];
        } else if (key == "size") {
            ok = readInts(value, values, 2);
            if (ok) r.width = values[0], r.height = values[1];
        } else if (key == "bounds") {
            ok = readInts(value, values, 4);
            if (ok) r.x = values[0], r.y = values[1], r.width = values[2], r.height = values[3];
        } else if (key == "orig") {
            ok = readInts(value, values, 2);
            if (ok) r.originalWidth = values[0], r.originalHeight = values[1], region.hasOriginal = true;
        } else if (key == "offset") {
            ok = readInts(value, values, 2);
            if (ok) r.offsetX = values[0], r.offsetY = values[1];
        } else if (key == "offsets") {
            // Four values in the order offset x, offset y, original width, original height: "2, 3,
            // 40, 50" is a 40 x 50 picture with 2 pixels stripped at the left and 3 below.
            ok = readInts(value, values, 4);
            if (ok) {
                r.offsetX = values[0], r.offsetY = values[1];
                r.originalWidth = values[2], r.originalHeight = values[3], region.hasOriginal = true;
            }
        } else if (key == "index") {
            ok = readInts(value, values, 1);
            if (ok) r.index = values[0];
        }
        if (!ok) {
            error = where + "bad value for \"" + std::string(key) + "\" of region \"" + r.name + "\"";
            return false;
        }
    }
    // No name line follows the last region and page, so they are closed here.
    if (!finishPending() || !finishPage()) return false;
    if (atlas.pages.empty()) {
        error = "no page";
        return false;
    }
    // The page index is always valid: the first name in the text becomes a page, so a region can
    // only be opened once one exists.
    for (AtlasRegion& r : atlas.regions) {
        const AtlasPage& page = atlas.pages[size_t(r.page)];
        if (page.placed() && !placeRegion(r, page, error)) return false;
    }
    return true;
}

} // namespace

// The pointer leads into `regions` and is good only until that vector is changed or replaced.
const AtlasRegion* TextureAtlas::findRegion(std::string_view name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

bool placeAtlasPage(TextureAtlas& atlas, int page, int width, int height, std::string& error) {
    if (page < 0 || size_t(page) >= atlas.pages.size()) {
        error = "no page " + std::to_string(page);
        return false;
    }
    AtlasPage& p = atlas.pages[size_t(page)];
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) {
        error = "page " + p.name + " has no positive size";
        return false;
    }
    // The new size and coordinates are worked out on copies and written back only after every
    // region of the page has fitted, so a failure halfway leaves the atlas as it was.
    AtlasPage sized = p;
    sized.width = width;
    sized.height = height;
    std::vector<AtlasRegion> placed;
    for (const AtlasRegion& r : atlas.regions) {
        if (r.page != page) continue;
        placed.push_back(r);
        if (!placeRegion(placed.back(), sized, error)) return false;
    }
    p = sized;
    // This pass meets the page's regions in the same order as the one above, so the next copy is
    // always the matching one.
    size_t next = 0;
    for (AtlasRegion& r : atlas.regions)
        if (r.page == page) r = std::move(placed[next++]);
    return true;
}

bool parseTextureAtlas(std::string_view text, TextureAtlas& out, std::string& error) {
    out = {};
    error.clear();
    if (parse(text, out, error)) return true;
    // A failure may come after pages and regions have been stored; emptying `out` keeps a
    // half-read atlas from the caller.
    out = {};
    return false;
}

std::string directoryOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool readTextureAtlas(std::string_view text, const std::string& directory, const AtlasPageSize& pageSize,
                      TextureAtlas& out, std::string& error) {
    if (!parseTextureAtlas(text, out, error)) return false;
    // Names are completed before any size is asked for, since the callback receives the page and
    // needs the full name to find its picture.
    for (AtlasPage& page : out.pages)
        if (!page.name.empty() && page.name[0] != '/') page.name = directory + page.name;
    for (size_t i = 0; i < out.pages.size(); ++i) {
        if (out.pages[i].placed()) continue;
        int width = 0, height = 0;
        // An empty callback counts as a size that cannot be had; calling an empty std::function
        // would throw.
        if (!pageSize || !pageSize(out.pages[i], width, height)) {
            error = "page " + out.pages[i].name + " has no size line and its picture cannot be read";
            out = {};
            return false;
        }
        if (!placeAtlasPage(out, int(i), width, height, error)) {
            out = {};
            return false;
        }
    }
    return true;
}

} // namespace engine
