// Text texture atlas of the libGDX kind, as written next to skeletal animations.
//
// Reads both spellings of a region: the older one (xy / size / orig / offset, "rotate: true|false") and
// the newer one (bounds / offsets, "rotate: <degrees>"). Page lines read: the name, "size", "pma" (the
// newer exports' "the picture is premultiplied"; "premultipliedAlpha" is read the same way) and "scale"
// (the factor the pictures were packed at). Other page lines (format, filter, repeat) and region lines
// other than the ones above (index is kept; split, pad and unknown keys are skipped) are ignored. Pages
// are separated by blank lines; the first line of the text, or the first after a blank line, names a page.
//
// Older layouts write no "size" line: such a page has width and height 0 and its regions no page
// coordinates until placeAtlasPage gives it the size of its picture.
//
// Every region value is in page pixels. The skeleton uses them only as proportions of one another, so a
// page's scale changes no drawing: it is read, checked and kept.
//
// Contract: parseTextureAtlas never throws and never logs; it returns false with a short reason in
// `error` for text it cannot use (a page of zero size, a negative size, a region outside its page, a
// rotation that is not a quarter turn, a value that is not a number, a scale that is not a positive
// number, too many pages or regions). Callers decide how to report that.
#pragma once

#include "engine/math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AtlasPage {
    std::string name;          // the page picture's file name, as written (relative to the atlas file)
    int width = 0, height = 0; // 0 x 0 until known when the atlas gives no size line
    bool premultipliedAlpha = false;
    float scale = 1;
    bool placed() const { return width > 0 && height > 0; }
};

struct AtlasRegion {
    std::string name;
    int page = 0;           // index into TextureAtlas::pages
    int x = 0, y = 0;       // top-left corner on the page in pixels, y down (image rows)
    int width = 0;          // packed size of the upright picture, whitespace stripped; on the page
    int height = 0;         // it covers height x width when turned by an odd number of quarter turns
    int originalWidth = 0;  // size before whitespace was stripped
    int originalHeight = 0; //
    int offsetX = 0;        // stripped whitespace left of the packed picture
    int offsetY = 0;        // stripped whitespace below the packed picture (y up)
    int degrees = 0;        // how far the picture was turned counter-clockwise when packed: 0, 90, 180, 270
    int index = -1;         // frame number of numbered regions, -1 otherwise
    // Page coordinates (0..1, v = 0 at the top row of the page picture) of the upright picture's corners,
    // in the order bottom-left, bottom-right, top-right, top-left. The packing rotation is already undone.
    // Zero while the page has no size.
    Vec2 uv[4];
};

struct TextureAtlas {
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;

    // The first region of that name (numbered regions share a name), or nullptr.
    const AtlasRegion* findRegion(std::string_view name) const;
};

constexpr size_t kMaxAtlasTextBytes = 8u << 20;
constexpr size_t kMaxAtlasPages = 256;
constexpr size_t kMaxAtlasRegions = 65536;

// Fills `out` (emptied first) and returns true, or returns false with a reason in `error`.
bool parseTextureAtlas(std::string_view text, TextureAtlas& out, std::string& error);

// Gives a page without a size line the size of its picture and works out its regions' page coordinates.
// False with a reason (and the atlas unchanged) when the size is not positive or a region lies outside.
bool placeAtlasPage(TextureAtlas& atlas, int page, int width, int height, std::string& error);

// The pixel size of a page's picture, for a page that gives none itself; false when it cannot be had.
using AtlasPageSize = std::function<bool(const AtlasPage& page, int& width, int& height)>;

// An atlas as it is read to be drawn, the same for every caller: parsed, each page named as the file
// beside the atlas (`directory`, ending in '/', or "" for the search path's root, before the name as
// written; an absolute name stays), and every page without a size line placed at its picture's size,
// asked of `pageSize` under that name. False with a reason in `error` when the text is no atlas or a
// page's size cannot be had.
bool readTextureAtlas(std::string_view text, const std::string& directory, const AtlasPageSize& pageSize,
                      TextureAtlas& out, std::string& error);
// The directory part of a file name, up to and with its last '/'; "" when it has none.
std::string directoryOf(const std::string& file);

} // namespace engine
