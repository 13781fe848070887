// LetterboxBars: fills the frame outside the picture (a window of another shape than the picture
// keeps) with the picture's own edge: each bar is the edge column or row beside it, copied from the
// frame and stretched across the bar, so the scene's edge colours run on to the window's edge.
//
// GPU only: the edge is copied texture to texture each frame, never read back.
#pragma once

#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/texture.h"

namespace engine {

class LetterboxBars {
  public:
    // After the picture is drawn into `content` of a frame of `frameWidth` x `frameHeight` pixels;
    // nothing when the content fills the frame.
    void draw(Renderer& renderer, const PixelRect& content, int frameWidth, int frameHeight);

  private:
    TexturePtr& edge(TexturePtr& texture, int width, int height); // sized for the edge
    TexturePtr first_, second_;                                   // left and right edges, or bottom and top
};

} // namespace engine
