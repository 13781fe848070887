#include "engine/texture.h"

#include <GLES2/gl2.h>

#include "engine/gl_state.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
// Trimming pays when it saves at least a quarter of the picture; below that the whole is kept as is.
constexpr int64_t kTrimWhenKeptAtMostQuarters = 3;

struct Box {
    int x0, y0, x1, y1; // inclusive; x1 < x0 when nothing has colour
};

// The smallest box holding every pixel with any alpha (premultiplied: no alpha, no colour either).
Box colouredBox(const Image& image) {
    Box box{image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &image.pixels[static_cast<size_t>(y) * image.width * 4];
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] != 0) {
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

std::shared_ptr<Texture> Texture::fromImage(const Image& image, const std::string& name, Keep keep) {
    if (image.empty()) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->id_ = makeGlTexture();
    t->name_ = name;
    t->keep_ = keep;
    t->replaceContents(image);
    return t;
}

void Texture::replaceContents(const Image& image) {
    if (image.empty()) return;
    const Image* src = &image;
    Image premultiplied;
    if (!image.premultiplied) {
        premultiplied = image;
        premultiplyAlpha(premultiplied);
        src = &premultiplied;
    }
    width_ = src->width;
    height_ = src->height;
    kept_ = {0, 0, width_, height_};
    const Box box = keep_ == Keep::Whole ? Box{0, 0, width_ - 1, height_ - 1} : colouredBox(*src);
    if (box.x1 < box.x0) {
        kept_ = {0, 0, 1, 1}; // all clear: one clear pixel samples the same everywhere
    } else {
        // One clear pixel of border, where the picture has one, keeps filtering at the edges as it was.
        const int x0 = std::max(box.x0 - 1, 0), y0 = std::max(box.y0 - 1, 0);
        const int x1 = std::min(box.x1 + 1, width_ - 1), y1 = std::min(box.y1 + 1, height_ - 1);
        const int64_t keptArea = int64_t(x1 - x0 + 1) * (y1 - y0 + 1);
        if (keptArea * 4 <= int64_t(width_) * height_ * kTrimWhenKeptAtMostQuarters)
            kept_ = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    glBindTexture(GL_TEXTURE_2D, id_);
    glstate::textureBindingsChanged();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!isTrimmed()) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     src->pixels.data());
        return;
    }
    // GL ES 2 cannot upload part of a row, so the kept rows are copied out first.
    std::vector<uint8_t> rows(static_cast<size_t>(kept_.width) * kept_.height * 4);
    for (int y = 0; y < kept_.height; ++y) {
        const uint8_t* from = &src->pixels[(static_cast<size_t>(kept_.y + y) * width_ + kept_.x) * 4];
        std::copy(from, from + kept_.width * 4, &rows[static_cast<size_t>(y) * kept_.width * 4]);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kept_.width, kept_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.data());
}

std::shared_ptr<Texture> Texture::forRendering(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto t = std::shared_ptr<Texture>(new Texture());
    t->id_ = makeGlTexture();
    t->width_ = width;
    t->height_ = height;
    t->kept_ = {0, 0, width, height};
    t->bottomRowFirst_ = true;
    t->name_ = "<render target>";
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    return t;
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
    glstate::textureBindingsChanged(); // deleting a bound texture unbinds it
}

} // namespace engine
