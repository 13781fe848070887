#include "engine/render_texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, const std::string& textureName)
    : width_(width), height_(height) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({float(width), float(height)});
    texture_ = Texture::forRendering(width, height, textureName);
    if (!texture_) {
        logWarning("render-texture", "cannot make a render texture of " + std::to_string(width) + " x " +
                                         std::to_string(height));
        return;
    }
    if (attach()) {
        clearToTransparent();
        // The copy of a clear picture needs no reading back: transparent black is all zeros.
        if (glcontext::lossUnwarned()) texture_->keepRenderedPart(0, 0, 0, 0, nullptr);
    }
    auto sprite = Sprite::createWithTexture(texture_);
    sprite->setPosition(width / 2.0f, height / 2.0f);
    sprite_ = addChild(std::move(sprite));
}

void RenderTexture::clearToTransparent() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

bool RenderTexture::attach() {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->glName(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        logWarning("render-texture", "the framebuffer is incomplete");
        glDeleteFramebuffers(1, &fbo_);
        fbo_ = 0;
    }
    return complete;
}

void RenderTexture::drew(const Node* node) {
    if (!glcontext::lossUnwarned()) return; // a warned loss reads all of it back then
    Span span{0, 0, width_, height_};
    // A sprite with no children draws inside its box, which drawNode() puts in this picture's pixels;
    // a pixel more on each side takes rounding. Anything else may draw anywhere.
    if (node && typeid(*node) == typeid(Sprite) && node->getChildren().empty()) {
        const Rect box = node->getBoundingBox();
        // Clamped before the conversion, which a value beyond int's range (or not a number) would break.
        const auto clamp = [](float v, int most) { return !(v > 0) ? 0 : v >= float(most) ? most : int(v); };
        span = {clamp(std::floor(box.minX()) - 1, width_), clamp(std::floor(box.minY()) - 1, height_),
                clamp(std::ceil(box.maxX()) + 1, width_), clamp(std::ceil(box.maxY()) + 1, height_)};
        if (span.empty()) return;
    }
    if (changed_.empty()) {
        changed_ = span;
        return;
    }
    changed_ = {std::min(changed_.x0, span.x0), std::min(changed_.y0, span.y0),
                std::max(changed_.x1, span.x1), std::max(changed_.y1, span.y1)};
}

void RenderTexture::copyDrawn() {
    copyChanged();
}

void RenderTexture::copyChanged() {
    if (!texture_ || !fbo_) return;
    if (!texture_->hasRenderedCopy()) changed_ = {0, 0, width_, height_}; // no copy yet: all of it
    if (changed_.empty()) return;
    const Span c = changed_;
    const int w = c.x1 - c.x0, h = c.y1 - c.y0;
    part_.resize(static_cast<size_t>(w) * h * 4);
    Director::instance().renderer().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(c.x0, c.y0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, part_.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    texture_->keepRenderedPart(c.x0, c.y0, w, h, part_.data());
    changed_ = {};
}

void RenderTexture::saveBeforeContextLoss() {
    // Where the texture's copy follows the drawing, only what changed since is read; otherwise the
    // texture reads all of itself.
    if (glcontext::lossUnwarned()) copyChanged();
}

void RenderTexture::contextLost() {
    fbo_ = 0;
    drawing_ = false;
    changed_ = {}; // drawn into the lost context, if at all: the copy is what there is
}

void RenderTexture::restoreContents() {
    // The texture has its pixels back by now (Texture keeps a render target's own copy).
    if (texture_) attach();
}

RenderTexture::~RenderTexture() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

std::unique_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return std::make_unique<RenderTexture>(width, height);
}

void RenderTexture::begin() {
    if (!fbo_ || drawing_) return;
    drawing_ = true;
    texture_->setOpaque(false);
    Director::instance().renderer().pushTarget(fbo_, width_, height_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (!fbo_) return;
    const bool wasDrawing = drawing_;
    if (!wasDrawing) begin();
    drew(nullptr);
    texture_->setOpaque(false);
    Director::instance().renderer().flush();
    glDisable(GL_SCISSOR_TEST);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!wasDrawing) end();
}

void RenderTexture::drawNode(Node& node) {
    if (!drawing_) return;
    drew(&node);
    node.visit(Director::instance().renderer(), Affine{});
}

void RenderTexture::end() {
    if (!drawing_) return;
    drawing_ = false;
    Director::instance().renderer().popTarget();
}

bool RenderTexture::readRows(int firstRow, int rowCount, uint8_t* into) const {
    if (!fbo_ || !into || firstRow < 0 || rowCount <= 0 || rowCount > height_ - firstRow) return false;
    Director::instance().renderer().flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, firstRow, width_, rowCount, GL_RGBA, GL_UNSIGNED_BYTE, into);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return true;
}

Image RenderTexture::readPixels() const {
    Image img;
    if (!fbo_) return img;
    img.width = width_;
    img.height = height_;
    img.premultiplied = true;
    img.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
    readRows(0, height_, img.pixels.data());
    Image top = flippedVertically(img);
    unpremultiplyAlpha(top);
    return top;
}

bool RenderTexture::saveToFile(const std::string& fileName) {
    const Image img = readPixels();
    if (img.empty() || fileName.empty() || fileName.find('/') != std::string::npos) return false;
    const std::string path = FileUtils::instance().writablePath() + fileName;
    if (!savePng(path, img)) return false;
    trace::file(path);
    return true;
}

} // namespace engine
