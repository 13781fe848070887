// Texture: a picture in GL memory, premultiplied. Shared through the texture cache; a sprite holds a
// shared pointer, so the cache can tell which textures nothing uses any more.
//
// A picture that is mostly clear is kept only where it has colour, plus a clear border of one pixel: a
// full-screen overlay with a small drawing on it then costs little memory and fill. width() and height()
// stay those of the whole picture, and texture coordinates given over the whole picture are mapped onto
// the kept part by keptU() / keptV(). The renderer does that for every quad it is given, so a draw
// outside the kept part samples the clear border, just as it sampled clear pixels before.
//
// After a lost GL context a texture makes itself again: one read from a file reads it again, any other
// keeps a copy of its picture for that, and a render target reads its pixels back when the app goes to
// the background (where a phone may lose the context) and puts them back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl_resource.h"
#include "engine/image.h"

namespace engine {

class Texture : public GLResource {
  public:
    enum class Keep { ColouredPart, Whole };
    // A picture premultiplied and cut down to the part a texture keeps, ready to upload. Making one is
    // plain CPU work, safe on any thread; uploading it needs the GL context.
    struct Prepared {
        int width = 0, height = 0;                               // the whole picture
        int keptX = 0, keptY = 0, keptWidth = 0, keptHeight = 0; // the part in `pixels`
        std::vector<uint8_t> pixels; // keptWidth x keptHeight, premultiplied RGBA8
        bool opaque = false;         // kept whole, and every pixel's alpha is full
        bool empty() const { return keptWidth <= 0 || keptHeight <= 0; }
    };
    static Prepared prepare(Image image, Keep keep = Keep::ColouredPart);
    // A picture made at run time: a copy is kept to survive a lost context.
    static std::shared_ptr<Texture> fromPrepared(Prepared picture, const std::string& name = "");
    // A picture read from `file` (through the asset search path), which a lost context reads again.
    static std::shared_ptr<Texture> fromFile(Prepared picture, const std::string& file,
                                             bool filePremultiplied);
    // From a decoded picture (premultiplied here if it is not yet). Needs a current GL context.
    static std::shared_ptr<Texture> fromImage(Image image, const std::string& name = "",
                                              Keep keep = Keep::ColouredPart);
    // An empty RGBA texture to render into (row 0 at the bottom, as GL writes it), named for logs and
    // lookups by whoever shows it.
    static std::shared_ptr<Texture> forRendering(int width, int height,
                                                 const std::string& name = "<render target>");
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    unsigned glName() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool bottomRowFirst() const { return bottomRowFirst_; } // render targets: picture rows are flipped
    size_t bytes() const { return static_cast<size_t>(kept_.width) * kept_.height * 4; }
    // Only part of the picture is in GL memory: its texture coordinates need keptU() / keptV().
    bool isTrimmed() const { return kept_.width != width_ || kept_.height != height_; }
    // Every texel has full alpha, so a quad of it hides what lies under it. A picture knows it from its
    // pixels; a render target only when whoever draws into it says so (RenderTexture forgets it when
    // it is drawn into again).
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // The kept part, in picture pixels from the top-left corner.
    int keptX() const { return kept_.x; }
    int keptY() const { return kept_.y; }
    int keptWidth() const { return kept_.width; }
    int keptHeight() const { return kept_.height; }
    // Coordinates over the whole picture (0 to 1, v from the top row) to coordinates over the kept part.
    float keptU(float u) const { return (u * width_ - kept_.x) / kept_.width; }
    float keptV(float v) const { return (v * height_ - kept_.y) / kept_.height; }
    const std::string& name() const { return name_; }
    // A render target's own copy of its pixels (premultiplied, bottom row first), which a
    // RenderTexture keeps up to date where the context can go without warning.
    bool hasRenderedCopy() const { return origin_ == Origin::RenderTarget && !copy_.pixels.empty(); }
    // Puts w x h pixels read at (x, y) from the bottom left into the copy, starting a clear copy when
    // there is none (so w = h = 0 with no pixels starts one).
    void keepRenderedPart(int x, int y, int w, int h, const uint8_t* pixels);

  private:
    Texture() = default;
    void upload(const Prepared& picture);
    void saveBeforeContextLoss() override; // a render target reads its pixels back
    void dropSaved() override;
    void contextLost() override;
    void contextRestored() override;
    enum class Origin { Copy, File, RenderTarget };
    Origin origin_ = Origin::Copy;
    Prepared copy_;    // Origin::Copy: the picture as uploaded
    std::string file_; // Origin::File
    bool filePremultiplied_ = false;
    struct Kept {
        int x = 0, y = 0, width = 0, height = 0;
    };
    unsigned id_ = 0;
    int width_ = 0, height_ = 0;
    Kept kept_;
    bool bottomRowFirst_ = false;
    bool opaque_ = false;
    std::string name_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
