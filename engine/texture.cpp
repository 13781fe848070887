#include "engine/texture.h"

#include <GLES2/gl2.h>

#include "engine/file_utils.h"
#include "engine/gl_state.h"
#include "engine/log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// Trimming pays when it saves at least a quarter of the picture; below that the whole is kept as is.
constexpr int64_t kTrimWhenKeptAtMostQuarters = 3;

struct Box {
    int x0, y0, x1, y1; // inclusive; x1 < x0 when nothing has colour
};

// The smallest box holding every pixel with any alpha (premultiplied: no alpha, no colour either), and
// whether every pixel has full alpha.
Box colouredBox(const Image& image, bool& opaque) {
    Box box{image.width, image.height, -1, -1};
    opaque = true;
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t alpha = row[x * 4 + 3];
            opaque = opaque && alpha == 255;
            if (alpha != 0) {
                if (first < 0) first = x;
                last = x;
            }
        }
        if (first < 0) continue;
        box.x0 = std::min(box.x0, first);
        box.x1 = std::max(box.x1, last);
        box.y0 = std::min(box.y0, y);
        box.y1 = y;
    }
    return box;
}

GLuint makeGlTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glstate::textureBindingsChanged();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}
} // namespace

Texture::Prepared Texture::prepare(Image image, Keep keep) {
    Prepared p;
    if (image.empty()) return p;
    premultiplyAlpha(image);
    p.width = image.width;
    p.height = image.height;
    p.keptWidth = p.width;
    p.keptHeight = p.height;
    bool opaque = false;
    Box box = colouredBox(image, opaque);
    if (keep == Keep::Whole) box = {0, 0, p.width - 1, p.height - 1};
    if (box.x1 < box.x0) {
        p.keptWidth = p.keptHeight = 1; // all clear: one clear pixel samples the same everywhere
    } else {
        // One clear pixel of border, where the picture has one, keeps filtering at the edges as it was.
        const int x0 = std::max(box.x0 - 1, 0), y0 = std::max(box.y0 - 1, 0);
        const int x1 = std::min(box.x1 + 1, p.width - 1), y1 = std::min(box.y1 + 1, p.height - 1);
        const int64_t keptArea = int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
        if (keptArea * 4 <= int64_t(p.width) * p.height * kTrimWhenKeptAtMostQuarters) {
            p.keptX = x0, p.keptY = y0;
            p.keptWidth = x1 - x0 + 1, p.keptHeight = y1 - y0 + 1;
        }
    }
    if (p.keptWidth == p.width && p.keptHeight == p.height) {
        p.pixels = std::move(image.pixels);
        p.opaque = opaque;
        return p;
    }
    // GL ES 2 cannot upload part of a row, so the kept rows are copied out.
    p.pixels.resize(static_cast<size_t>(p.keptWidth) * p.keptHeight * 4);
    for (int y = 0; y < p.keptHeight; ++y) {
        const uint8_t* from = &image.pixels[(static_cast<size_t>(p.keptY + y) * p.width + p.keptX) * 4];
        std::copy(from, from + p.keptWidth * 4, &p.pixels[static_cast<size_t>(y) * p.keptWidth * 4]);
    }
    return p;
}

std::shared_ptr<Texture> Texture::fromPrepared(Prepared picture, const std::string& name) {
    if (picture.empty()) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->id_ = makeGlTexture();
    t->name_ = name;
    t->upload(picture);
    t->copy_ = std::move(picture);
    return t;
}

std::shared_ptr<Texture> Texture::fromFile(Prepared picture, const std::string& file,
                                           bool filePremultiplied) {
    if (picture.empty()) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->id_ = makeGlTexture();
    t->name_ = file;
    t->origin_ = Origin::File;
    t->file_ = file;
    t->filePremultiplied_ = filePremultiplied;
    t->upload(picture);
    return t;
}

std::shared_ptr<Texture> Texture::fromImage(Image image, const std::string& name, Keep keep) {
    if (image.empty()) return nullptr;
    return fromPrepared(prepare(std::move(image), keep), name);
}

void Texture::upload(const Prepared& p) {
    width_ = p.width;
    height_ = p.height;
    kept_ = {p.keptX, p.keptY, p.keptWidth, p.keptHeight};
    opaque_ = p.opaque;
    glBindTexture(GL_TEXTURE_2D, id_);
    glstate::textureBindingsChanged();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.keptWidth, p.keptHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 p.pixels.data());
}

std::shared_ptr<Texture> Texture::forRendering(int width, int height, const std::string& name) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->id_ = makeGlTexture();
    t->width_ = width;
    t->height_ = height;
    t->kept_ = {0, 0, width, height};
    t->bottomRowFirst_ = true;
    t->name_ = name;
    t->origin_ = Origin::RenderTarget;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return t;
}

void Texture::keepRenderedPart(int x, int y, int w, int h, const uint8_t* pixels) {
    if (origin_ != Origin::RenderTarget) return;
    if (copy_.pixels.empty()) {
        copy_ = {width_, height_, 0, 0, width_, height_, {}};
        copy_.pixels.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    }
    if (!pixels || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(&copy_.pixels[(static_cast<size_t>(y + row) * width_ + x) * 4],
                    pixels + static_cast<size_t>(row) * w * 4, static_cast<size_t>(w) * 4);
}

void Texture::saveBeforeContextLoss() {
    if (origin_ != Origin::RenderTarget || !id_) return;
    if (glcontext::lossUnwarned() && !copy_.pixels.empty()) return; // kept up to date as it was drawn
    // Read through a framebuffer of its own: GL ES 2 reads pixels only from a framebuffer.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        copy_ = {width_, height_, 0, 0, width_, height_, {}};
        copy_.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, copy_.pixels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
}

void Texture::dropSaved() {
    if (glcontext::lossUnwarned()) return; // the copy stays for a loss that gives no warning
    if (origin_ == Origin::RenderTarget) copy_ = Prepared{};
}

void Texture::contextLost() {
    id_ = 0;
}

void Texture::contextRestored() {
    id_ = makeGlTexture();
    switch (origin_) {
    case Origin::Copy:
        upload(copy_);
        break;
    case Origin::RenderTarget:
        if (copy_.pixels.empty()) {
            // Lost without warning (not from the background): what was drawn is gone; start clear.
            logWarning("texture", "what was drawn into " + name_ + " was lost with the GL context");
            copy_.pixels.assign(static_cast<size_t>(width_) * height_ * 4, 0);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     copy_.pixels.data());
        break;
    case Origin::File: {
        Image image;
        if (const auto bytes = FileUtils::instance().readBytes(file_))
            image = decodeImage(bytes->data(), bytes->size(), file_.c_str());
        if (image.empty()) {
            // Gone from disk since it was read: clear rather than whatever GL left under the name.
            logWarning("texture", "\"" + file_ + "\" cannot be read again after the GL context was lost");
            image.width = image.height = 1;
            image.pixels = {0, 0, 0, 0};
        }
        if (filePremultiplied_) image.premultiplied = true;
        const int width = width_, height = height_;
        upload(prepare(std::move(image)));
        // Sprites were laid out with the size read first; a file that changed meanwhile keeps it.
        if (width_ != width || height_ != height) {
            width_ = width, height_ = height;
            kept_ = {0, 0, width, height};
        }
        break;
    }
    }
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
    glstate::textureBindingsChanged(); // deleting a bound texture unbinds it
}

} // namespace engine
