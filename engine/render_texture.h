// RenderTexture: an off-screen RGBA picture that nodes are drawn into, shown as a node centred on its
// position.
//
// Between begin() and end(), drawNode() draws a node with its own transform relative to its parent but
// not its parent's: a sprite at (x, y) lands at pixel (x, y). The picture holds premultiplied colour and
// is composited with (one, one minus source alpha). Drawing happens at once, outside the frame.
//
// What was drawn survives a lost GL context when the context is lost after the app went to the
// background: its texture reads its pixels back then and puts them back into the new context (so does
// the texture of a render texture already gone, such as a photo shown). Where the context can be lost
// without warning (glcontext::lossUnwarned), the texture's copy follows the drawing instead: at the end
// of each frame that drew into the picture, the part it drew is read back (the box of a lone sprite,
// else the whole picture). Drawing into it therefore goes through drawNode() and clear(), which mark it.
//
// Drawing into it or clearing it makes its texture count as not opaque again (Texture::isOpaque).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl_resource.h"

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

class RenderTexture : public Node, private GLResource {
  public:
    // `textureName` names its texture (as a sprite that shows it reports it).
    RenderTexture(int width, int height, const std::string& textureName = "<render target>");
    ~RenderTexture() override;
    static std::unique_ptr<RenderTexture> create(int width, int height);
    const char* className() const override { return "RenderTexture"; }
    bool isValid() const { return fbo_ != 0; }

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void clear(float r, float g, float b, float a); // every pixel, blending aside
    void drawNode(Node& node);
    void end();

    Sprite* getSprite() const { return sprite_; }
    const TexturePtr& getTexture() const { return texture_; }
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }

    Image readPixels() const; // straight alpha, top row first
    // Rows [firstRow, firstRow + rowCount) counted from the bottom, premultiplied RGBA, into `into`
    // (rowCount x width x 4 bytes); false when they do not lie inside the texture.
    bool readRows(int firstRow, int rowCount, uint8_t* into) const;
    // Writes a PNG with alpha into the writable directory; false when it could not be written.
    bool saveToFile(const std::string& fileName);

  private:
    bool attach();             // a framebuffer for the texture; false (with a warning) when it is incomplete
    void clearToTransparent(); // straight into the framebuffer, outside the renderer
    void saveBeforeContextLoss() override;
    void copyDrawn() override;
    void drew(const Node* node); // marks what `node` was drawn over; null: anything
    void copyChanged();          // reads the part marked since the last copy into the texture's copy
    void contextLost() override;
    void contextRestored() override {}
    void restoreContents() override;
    TexturePtr texture_;
    unsigned fbo_ = 0;
    std::vector<uint8_t> part_; // a part read back, before it goes into the texture's copy
    struct Span {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // pixels from the bottom left, x1 and y1 excluded
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    } changed_; // drawn over since the last copy
    int width_, height_;
    Sprite* sprite_ = nullptr;
    bool drawing_ = false;
};

} // namespace engine
