#include "engine/letterbox_bars.h"

#include <GLES2/gl2.h>

#include "engine/gl_state.h"

namespace engine {

namespace {

// A framebuffer strip into `texture`, bottom row first as GL reads it.
void copyStrip(const Texture& texture, int x, int y, int width, int height) {
    glBindTexture(GL_TEXTURE_2D, texture.glName());
    glstate::textureBindingsChanged();
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
}

// A bar over frame pixels (x0, y0) .. (x1, y1), sampling the whole strip.
void drawBar(Renderer& renderer, const Texture& strip, float x0, float y0, float x1, float y1) {
    // The strip's rows are bottom first: v 0 is its bottom row.
    const Vertex quad[4] = {{x0, y0, 255, 255, 255, 255, 0, 0},
                            {x1, y0, 255, 255, 255, 255, 1, 0},
                            {x0, y1, 255, 255, 255, 255, 0, 1},
                            {x1, y1, 255, 255, 255, 255, 1, 1}};
    renderer.drawQuad(&strip, BlendFunc{1, 0}, nullptr, quad); // copied as it is: (one, zero)
}

} // namespace

TexturePtr& LetterboxBars::edge(TexturePtr& texture, int width, int height) {
    if (!texture || texture->width() != width || texture->height() != height)
        texture = Texture::forRendering(width, height);
    return texture;
}

void LetterboxBars::draw(Renderer& renderer, const PixelRect& c, int frameWidth, int frameHeight) {
    const bool sideBars = c.width < frameWidth, endBars = c.height < frameHeight;
    if ((!sideBars && !endBars) || c.width < 1 || c.height < 1) return;
    renderer.flush(); // the picture must be in the frame before its edges are copied
    const int w = sideBars ? 1 : c.width, h = sideBars ? c.height : 1;
    const TexturePtr& first = edge(first_, w, h);
    const TexturePtr& second = edge(second_, w, h);
    if (!first || !second) return;
    if (sideBars) {
        copyStrip(*first, c.x, c.y, 1, c.height);
        copyStrip(*second, c.x + c.width - 1, c.y, 1, c.height);
    } else {
        copyStrip(*first, c.x, c.y, c.width, 1);
        copyStrip(*second, c.x, c.y + c.height - 1, c.width, 1);
    }
    renderer.pushTarget(0, frameWidth, frameHeight); // world units are the frame's pixels
    const float x0 = float(c.x), y0 = float(c.y), x1 = float(c.x + c.width), y1 = float(c.y + c.height);
    if (sideBars) {
        drawBar(renderer, *first, 0, y0, x0, y1);
        drawBar(renderer, *second, x1, y0, float(frameWidth), y1);
    } else {
        drawBar(renderer, *first, x0, 0, x1, y0);
        drawBar(renderer, *second, x0, y1, x1, float(frameHeight));
    }
    renderer.popTarget();
}

} // namespace engine
