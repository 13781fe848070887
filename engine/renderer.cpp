#include "engine/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/gl_state.h"
#include "engine/log.h"
#include "engine/main_thread.h"

namespace engine {

namespace {

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Texture reads worth one draw call: a few thousand pixels, read on a phone's GPU in about the time the
// driver spends on a draw call, and on a software rasteriser in rather more. With batches sampling only
// as many textures as they hold, 64 k left the settled frames' time on llvmpipe as it was at 48 k.
constexpr double kReadsPerDrawCall = 64 * 1024;

// The batch programs' vertex stage; with a colour transform it also hands on each vertex's matrix rows
// and alpha, which are the same at every corner of a draw.
std::string batchVertex(bool transforms) {
    std::string s = "attribute vec2 a_position;\nattribute vec4 a_color;\nattribute vec2 a_texCoord;\n"
                    "attribute float a_unit;\nuniform mat4 u_mvp;\nvarying vec4 v_color;\n"
                    "varying vec2 v_texCoord;\nvarying float v_unit;\n";
    if (transforms)
        s += "attribute vec3 a_colorRow0;\nattribute vec3 a_colorRow1;\nattribute vec3 a_colorRow2;\n"
             "attribute float a_colorAlpha;\nvarying vec3 v_colorRow0;\nvarying vec3 v_colorRow1;\n"
             "varying vec3 v_colorRow2;\nvarying float v_colorAlpha;\n";
    s += "void main() {\n    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);\n    v_color = a_color;\n"
         "    v_texCoord = a_texCoord;\n    v_unit = a_unit;\n";
    if (transforms)
        s +=
            "    v_colorRow0 = a_colorRow0;\n    v_colorRow1 = a_colorRow1;\n    v_colorRow2 = a_colorRow2;\n"
            "    v_colorAlpha = a_colorAlpha;\n";
    return s + "}\n";
}

// GLSL ES 1.00 cannot index samplers by a varying, so the fragment picks its texture by comparisons.
// A transform's rows, read as a mat3's columns, make mat3 * rgb the row vector rgb times the matrix; a
// draw without one carries the identity and alpha 1, which leave its texel exactly as it was.
std::string batchFragment(size_t units, bool transforms) {
    std::string s = "precision mediump float;\n";
    for (size_t i = 0; i < units; ++i) s += "uniform sampler2D u_texture" + std::to_string(i) + ";\n";
    s += "varying vec4 v_color;\nvarying vec2 v_texCoord;\nvarying float v_unit;\n";
    if (transforms)
        s += "varying vec3 v_colorRow0;\nvarying vec3 v_colorRow1;\nvarying vec3 v_colorRow2;\n"
             "varying float v_colorAlpha;\n";
    s += "void main() {\n    vec4 t;\n";
    for (size_t i = 0; i + 1 < units; ++i)
        s += std::string(i ? "    else " : "    ") + "if (v_unit < " + std::to_string(i) +
             ".5) t = texture2D(u_texture" + std::to_string(i) + ", v_texCoord);\n";
    s += std::string(units > 1 ? "    else " : "    ") + "t = texture2D(u_texture" +
         std::to_string(units - 1) + ", v_texCoord);\n";
    if (transforms)
        s += "    t = vec4(mat3(v_colorRow0, v_colorRow1, v_colorRow2) * t.rgb, t.a * v_colorAlpha);\n";
    s += "    gl_FragColor = v_color * t;\n}\n";
    return s;
}

} // namespace

const char* batchBreakName(BatchBreak why) {
    static constexpr const char* kNames[] = {"units", "blend", "program", "target",
                                             "clip",  "fill",  "vertices"};
    static_assert(std::size(kNames) == static_cast<size_t>(BatchBreak::Count));
    const auto i = static_cast<size_t>(why);
    return i < std::size(kNames) ? kNames[i] : "?";
}

Renderer::Renderer() {
    vertexUpload_.reserve(64 * 1024);
    indexUpload_.reserve(8 * 1024);
    createGlObjects();
}

Renderer::~Renderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

void Renderer::createGlObjects() {
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    Image img;
    img.width = img.height = 1;
    img.premultiplied = true;
    img.pixels = {255, 255, 255, 255};
    white_ = Texture::fromImage(img, "<white>");
    // The batch programs are compiled by batchProgram() when a batch first needs one.
    batchPrograms_ = {};
    batchProgramFailed_ = {};
    unitsBuilt_ = {};
    gl_ = GlState{};
}

const Texture* Renderer::whiteTexture() {
    return white_.get();
}

void Renderer::contextLost() {
    open_ = 0; // what was gathered for the old context is not drawn
    vbo_ = ibo_ = 0;
    // Made again on first use, with their samplers set; their names are already forgotten.
    for (auto& programs : batchPrograms_)
        for (ProgramPtr& program : programs) program.reset();
    gl_ = GlState{};
    unitLimit_ = 0;
    unitsBuilt_ = {}; // another context may build what this one did not
    batchProgramFailed_ = {};
    // The new context is current: the buffers now. The white picture makes itself again with the other
    // textures.
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
}

void Renderer::resetStats() {
    drawCalls_ = 0;
    breaks_.fill(0);
}

void Renderer::applyTarget(const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glViewport(t.x, t.y, t.width, t.height);
}

Renderer::Scissor Renderer::currentScissor() const {
    if (clips_.empty() || targets_.empty()) return {};
    const Target& t = targets_.back();
    const Rect& c = clips_.back();
    const float sx = t.width / t.world.width, sy = t.height / t.world.height;
    return {true, t.x + static_cast<int>(std::floor(c.minX() * sx)),
            t.y + static_cast<int>(std::floor(c.minY() * sy)), static_cast<int>(std::ceil(c.size.width * sx)),
            static_cast<int>(std::ceil(c.size.height * sy))};
}

void Renderer::applyScissor(const Scissor& s) {
    if (gl_.scissorKnown && gl_.scissor == s) return;
    if (!s.on) {
        glDisable(GL_SCISSOR_TEST);
    } else {
        if (!gl_.scissorKnown || !gl_.scissor.on) glEnable(GL_SCISSOR_TEST);
        glScissor(s.x, s.y, s.width, s.height);
    }
    gl_.scissor = s;
    gl_.scissorKnown = true;
}

void Renderer::forgetGlState() {
    gl_ = GlState{};
}

void Renderer::beginFrame(int pixelWidth, int pixelHeight, Size worldSize, int pixelX, int pixelY) {
    // Whatever ran between frames may have changed any GL state.
    forgetGlState();
    targets_.clear();
    clips_.clear();
    targets_.push_back({0, pixelWidth, pixelHeight, worldSize, pixelX, pixelY});
    applyTarget(targets_.back());
    applyScissor({});
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::pushTarget(unsigned framebuffer, int width, int height) {
    sendFor(BatchBreak::Target);
    targets_.push_back({framebuffer, width, height, {float(width), float(height)}});
    applyTarget(targets_.back());
}

void Renderer::popTarget() {
    sendFor(BatchBreak::Target);
    if (!targets_.empty()) targets_.pop_back();
    if (!targets_.empty())
        applyTarget(targets_.back());
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.scissorKnown = false;
}

void Renderer::pushClip(const Rect& world) {
    Rect r = world;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
        const float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
        r = {{x0, y0}, {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
    }
    clips_.push_back(r);
}

void Renderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Renderer::drawQuad(const Texture* texture, BlendFunc blend, const ProgramState* state,
                        const Vertex quad[4]) {
    drawTriangles(texture, blend, state, quad, 4, kQuadIndices, 6);
}

void Renderer::drawRect(const Rect& r, Color4B c) {
    const Vertex q[4] = {{r.minX(), r.minY(), c.r, c.g, c.b, c.a, 0, 0},
                         {r.maxX(), r.minY(), c.r, c.g, c.b, c.a, 1, 0},
                         {r.minX(), r.maxY(), c.r, c.g, c.b, c.a, 0, 1},
                         {r.maxX(), r.maxY(), c.r, c.g, c.b, c.a, 1, 1}};
    drawQuad(whiteTexture(), BlendFunc{}, nullptr, q);
}

BatchBreak Renderer::joinable(const Batch& b, const DrawKey& d, size_t& unit) const {
    if (d.state != b.state) return BatchBreak::Program;
    if (!(d.blend == b.blend)) return BatchBreak::Blend;
    if (!(d.scissor == b.scissor)) return BatchBreak::Clip;
    if (b.vertexCount() + d.vertexCount > kMaxBatchVertices) return BatchBreak::VertexLimit;
    unit = static_cast<size_t>(std::find(b.textures.begin(), b.textures.begin() + b.units, d.texture) -
                               b.textures.begin());
    const bool newUnit = unit == b.units;
    const size_t units = b.units + (newUnit ? 1 : 0);
    // A colour transform turns a plain batch into one of the transform program, which may take fewer.
    // unitsFor() of the kind has been asked before any draw of it is joined.
    const size_t most = d.state ? 1 : unitsBuilt_[d.transform || b.transforms];
    if (units > most) return BatchBreak::TextureUnitsFull;
    // Reads beyond one a fragment if the draw joins: with a texture more the batch's fragments read
    // one more each, and the draw's own fragments read every texture of the batch.
    const double extraReads = (newUnit ? b.area : 0) + double(units - 1) * d.area;
    return extraReads > kReadsPerDrawCall ? BatchBreak::FillCost : BatchBreak::Count;
}

bool Renderer::overlaps(const Batch& b, const Box& box) {
    if (!b.bounds.touches(box)) return false;
    if (b.draws.size() > kBoxesKept) return true;
    return std::any_of(b.draws.begin(), b.draws.end(), [&](const Draw& d) { return d.box.touches(box); });
}

// A quad that leaves no pixel of its box showing what was under it: an opaque picture, opaque corners,
// the default blend, no colour transform or program of its own, and corners that make an upright
// rectangle (two triangles over it, split along a diagonal).
bool Renderer::hidesWhatIsUnder(const Texture& texture, BlendFunc blend, const Vertex* v, size_t vertexCount,
                                const uint16_t* indices, size_t indexCount) {
    if (!texture.isOpaque() || !(blend == BlendFunc{}) || vertexCount != 4 || indexCount != 6) return false;
    if (!std::equal(indices, indices + 6, kQuadIndices)) return false;
    for (size_t i = 0; i < 4; ++i)
        if (v[i].a != 255) return false;
    const auto opposite = [](const Vertex& a, const Vertex& b) { return a.x != b.x && a.y != b.y; };
    const auto shareSide = [](const Vertex& a, const Vertex& b) {
        return (a.x == b.x) != (a.y == b.y); // one coordinate the same, the other not
    };
    return opposite(v[0], v[3]) && opposite(v[1], v[2]) && shareSide(v[0], v[1]) && shareSide(v[0], v[2]) &&
           shareSide(v[3], v[1]) && shareSide(v[3], v[2]);
}

// Draws gathered before an opaque quad that lie wholly inside it would be painted over: they are not
// sent. `hider` is the quad's box, already cut to the target and the clip.
void Renderer::dropHiddenDraws(const Box& hider, const Draw* except) {
    // A pixel whose centre lies on the quad's edge may not be the quad's, and the rasteriser snaps
    // corners to a fraction of a pixel: what is hidden lies that much inside the edges.
    constexpr float kMargin = 0.125f;
    const Box in{hider.x0 + kMargin, hider.y0 + kMargin, hider.x1 - kMargin, hider.y1 - kMargin};
    if (in.x1 <= in.x0 || in.y1 <= in.y0) return;
    const auto inside = [&in](const Box& b) {
        return b.x0 > in.x0 && b.x1 < in.x1 && b.y0 > in.y0 && b.y1 < in.y1;
    };
    for (size_t i = 0; i < open_; ++i) {
        Batch& b = batches_[i];
        if (b.liveDraws == 0 || !b.bounds.touches(in)) continue;
        for (Draw& d : b.draws) {
            if (!d.live || &d == except || !inside(d.box)) continue;
            d.live = false;
            --b.liveDraws;
        }
    }
}

Renderer::Batch& Renderer::startBatch(const DrawKey& d, const ProgramState* fullState) {
    if (open_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[open_++];
    b.units = 0;
    b.blend = d.blend;
    b.state = d.state;
    b.program = fullState ? fullState->program : nullptr;
    b.uniforms = fullState ? fullState->uniformCallback : nullptr;
    b.scissor = d.scissor;
    b.area = 0;
    b.transforms = false;
    b.plain.clear();
    b.transformed.clear();
    b.indices.clear();
    b.draws.clear();
    b.liveDraws = 0;
    return b;
}

void Renderer::useTransforms(Batch& b) {
    if (b.transforms) return;
    static const ColorTransform kUnchanged;
    b.transformed.clear();
    for (const PlainVertex& p : b.plain) b.transformed.push_back({p, kUnchanged.matrix, kUnchanged.alpha});
    b.plain.clear();
    b.transforms = true;
}

void Renderer::drawTriangles(const Texture* texture, BlendFunc blend, const ProgramState* state,
                             const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                             size_t indexCount) {
    assertMainThread("Renderer::drawTriangles");
    if (!texture || !vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (indexCount % 3 != 0 || vertexCount > kMaxBatchVertices) return;
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return;
    if (targets_.empty()) return;
    if (recorder_)
        recorder_->push_back({texture, blend, state, std::vector<Vertex>(vertices, vertices + vertexCount),
                              std::vector<uint16_t>(indices, indices + indexCount)});
    if (unitLimit_ == 0) {
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        unitLimit_ = std::clamp<size_t>(static_cast<size_t>(std::max(units, 1)), 1, kMaxUnits);
    }

    // The draw's box in target pixels: wholly outside the target or the clip, it would not touch a pixel.
    const Target& target = targets_.back();
    const float sx = target.width / target.world.width, sy = target.height / target.world.height;
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (size_t i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    x0 *= sx, x1 *= sx, y0 *= sy, y1 *= sy;
    Scissor scissor = currentScissor();
    float cx0 = 0, cy0 = 0, cx1 = float(target.width), cy1 = float(target.height);
    if (scissor.on) {
        cx0 = std::max(cx0, float(scissor.x)), cy0 = std::max(cy0, float(scissor.y));
        cx1 = std::min(cx1, float(scissor.x + scissor.width)),
        cy1 = std::min(cy1, float(scissor.y + scissor.height));
    }
    if (!(x1 > cx0 && x0 < cx1 && y1 > cy0 && y0 < cy1)) return;
    // Wholly inside the clip, the scissor would cut nothing: the draw batches with unclipped ones.
    if (scissor.on && x0 >= cx0 && x1 <= cx1 && y0 >= cy0 && y1 <= cy1) scissor = {};
    const Box box{std::max(x0, cx0), std::max(y0, cy0), std::min(x1, cx1), std::min(y1, cy1)};
    const double area = double(box.x1 - box.x0) * (box.y1 - box.y0);

    // Per-draw uniforms or a program of its own: the draw shares a batch only with draws of the same
    // state and texture, since such programs sample unit 0 alone. A colour transform alone batches.
    const ColorTransform* transform = nullptr;
    const ProgramState* fullState = state;
    if (state && !state->program && !state->uniformCallback) {
        if (state->colorTransform) transform = &*state->colorTransform;
        state = fullState = nullptr;
    }
    unitsFor(false);
    if (transform) unitsFor(true);
    const DrawKey key{state, blend, scissor, texture->glName(), vertexCount, area, transform != nullptr};

    // The last batch, or the latest earlier one that nothing gathered after it overlaps here.
    Batch* into = nullptr;
    size_t unit = 0;
    BatchBreak why = BatchBreak::Count;
    for (size_t i = open_, looked = 0; i-- > 0 && looked < kLookBack; ++looked) {
        const BatchBreak cannot = joinable(batches_[i], key, unit);
        if (i + 1 == open_) why = cannot;
        if (cannot == BatchBreak::Count) {
            into = &batches_[i];
            break;
        }
        if (overlaps(batches_[i], box)) break;
    }
    if (!into) {
        if (open_ > 0) ++breaks_[static_cast<size_t>(why)];
        into = &startBatch(key, fullState);
        unit = 0;
    }
    Batch& b = *into;
    if (unit == b.units) b.textures[b.units++] = key.texture;
    b.area += area;
    if (b.draws.empty()) b.bounds = box;
    b.bounds = {std::min(b.bounds.x0, box.x0), std::min(b.bounds.y0, box.y0), std::max(b.bounds.x1, box.x1),
                std::max(b.bounds.y1, box.y1)};

    if (transform) useTransforms(b);
    const auto base = static_cast<uint16_t>(b.vertexCount());
    const bool trimmed = texture->isTrimmed();
    const auto u = static_cast<float>(unit);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        PlainVertex p{v.x, v.y, v.u, v.v, v.r, v.g, v.b, v.a, u};
        if (transform) p.r = p.g = p.b = p.a = 255;
        if (trimmed) {
            p.u = texture->keptU(v.u);
            p.v = texture->keptV(v.v);
        }
        if (b.transforms) {
            static const ColorTransform kUnchanged;
            const ColorTransform& colour = transform ? *transform : kUnchanged;
            b.transformed.push_back({p, colour.matrix, colour.alpha});
        } else {
            b.plain.push_back(p);
        }
    }
    b.draws.push_back({box, b.indices.size(), indexCount, true});
    ++b.liveDraws;
    for (size_t i = 0; i < indexCount; ++i) b.indices.push_back(static_cast<uint16_t>(base + indices[i]));
    // A small quad hides too little to be worth looking through what was gathered before it.
    if (area >= kHiderArea && !transform && !fullState &&
        hidesWhatIsUnder(*texture, blend, vertices, vertexCount, indices, indexCount))
        dropHiddenDraws(box, &b.draws.back());
}

void Renderer::sendFor(BatchBreak why) {
    if (open_ == 0) return;
    ++breaks_[static_cast<size_t>(why)];
    send();
}

void Renderer::flush() {
    sendFor(BatchBreak::Target);
    gl_.scissorKnown = false; // who flushes may change GL state next
}

void Renderer::endFrame() {
    send();
}

void Renderer::refuseBatchProgramsAbove(size_t units) {
    refuseAbove_ = units;
    for (auto& programs : batchPrograms_)
        for (ProgramPtr& program : programs) program.reset();
    batchProgramFailed_ = {};
    unitsBuilt_ = {};
    gl_.program.reset();
}

size_t Renderer::unitsFor(bool transforms) {
    size_t& built = unitsBuilt_[transforms];
    if (built == 0) {
        // A program that fails to build on this GPU gives way to one of fewer textures, down to one.
        built = unitLimit_;
        while (built > 1 && !buildBatchProgram(built, transforms)) --built;
        if (built < unitLimit_)
            logWarningOnce("renderer", transforms ? "transform units" : "batch units",
                           std::string(transforms ? "colour-transform" : "batch") + " programs of " +
                               std::to_string(unitLimit_) + " textures cannot be built on this GL; " +
                               "batches take at most " + std::to_string(built));
    }
    return built;
}

const ProgramPtr& Renderer::batchProgram(size_t units, bool transforms) {
    const ProgramPtr& program = buildBatchProgram(units, transforms);
    if (!program && transforms) {
        logWarningOnce("renderer", "transform program",
                       "colour transforms cannot be drawn on this GL; their pictures are drawn unchanged");
        return batchProgram(units, false);
    }
    return program;
}

const ProgramPtr& Renderer::buildBatchProgram(size_t units, bool transforms) {
    const size_t v = std::clamp<size_t>(units, 1, kMaxUnits) - 1;
    ProgramPtr& program = batchPrograms_[transforms][v];
    if (!program && !batchProgramFailed_[transforms][v]) {
        const size_t n = v + 1;
        if (refuseAbove_ == 0 || n <= refuseAbove_)
            program = Program::fromSource(batchVertex(transforms), batchFragment(n, transforms),
                                          (transforms ? "batch_transform_" : "batch_") + std::to_string(n));
        if (!program) {
            batchProgramFailed_[transforms][v] = true;
        } else {
            useProgram(program);
            for (size_t i = 0; i < n; ++i)
                glUniform1i(program->uniformLocation(("u_texture" + std::to_string(i)).c_str()),
                            static_cast<GLint>(i));
        }
    }
    return program;
}

void Renderer::useProgram(const ProgramPtr& program) {
    if (gl_.program == program) return;
    glUseProgram(program->glName());
    gl_.program = program; // held, so a node that lets go of its program cannot delete it while in use
}

void Renderer::bindTexture(size_t unit, unsigned glName) {
    if (gl_.textures[unit] == glName) return;
    if (gl_.activeUnit != unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        gl_.activeUnit = static_cast<unsigned>(unit);
    }
    glBindTexture(GL_TEXTURE_2D, glName);
    gl_.textures[unit] = glName;
}

void Renderer::setBlend(BlendFunc blend) {
    if (gl_.blendKnown && gl_.blend == blend) return;
    if (!gl_.blendKnown) glEnable(GL_BLEND);
    glBlendFunc(blend.src, blend.dst);
    gl_.blend = blend;
    gl_.blendKnown = true;
}

// Points the attributes at a batch's vertices, `byteOffset` into the vertex buffer. A batch without
// transforms leaves the matrix attributes disabled; programs that declare them then read the constant
// (0, 0, 0, 1), which they never use for such a batch.
void Renderer::setLayout(bool transforms, size_t byteOffset) {
    const int layout = transforms ? 1 : 0;
    if (gl_.layout != layout) {
        const GLuint used = transforms ? kAttributes : 4;
        for (GLuint a = 0; a < kAttributes; ++a) {
            if (a < used)
                glEnableVertexAttribArray(a);
            else
                glDisableVertexAttribArray(a);
        }
        gl_.layout = layout;
    }
    const auto at = [byteOffset](size_t offset) {
        return reinterpret_cast<const void*>(byteOffset + offset);
    };
    const GLsizei stride = transforms ? sizeof(TransformVertex) : sizeof(PlainVertex);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlainVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(PlainVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlainVertex, u)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlainVertex, unit)));
    if (!transforms) return;
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(4 + row, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(TransformVertex, colorMatrix) + row * 3 * sizeof(float)));
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(TransformVertex, colorAlpha)));
}

void Renderer::send() {
    const size_t count = open_;
    open_ = 0;
    if (count == 0 || targets_.empty()) return;

    // Every batch's vertices and the indices of its draws still shown, one after another, in one upload
    // each.
    vertexUpload_.clear();
    indexUpload_.clear();
    for (size_t i = 0; i < count; ++i) {
        Batch& b = batches_[i];
        if (b.liveDraws == 0) continue;
        b.vertexOffset = vertexUpload_.size();
        b.indexOffset = indexUpload_.size() * sizeof(uint16_t);
        const auto* bytes = b.transforms ? reinterpret_cast<const uint8_t*>(b.transformed.data())
                                         : reinterpret_cast<const uint8_t*>(b.plain.data());
        const size_t size = b.transforms ? b.transformed.size() * sizeof(TransformVertex)
                                         : b.plain.size() * sizeof(PlainVertex);
        vertexUpload_.insert(vertexUpload_.end(), bytes, bytes + size);
        if (b.liveDraws == b.draws.size()) {
            indexUpload_.insert(indexUpload_.end(), b.indices.begin(), b.indices.end());
        } else {
            for (const Draw& d : b.draws)
                if (d.live)
                    indexUpload_.insert(indexUpload_.end(), b.indices.begin() + d.firstIndex,
                                        b.indices.begin() + d.firstIndex + d.indexCount);
        }
        b.indexCount = indexUpload_.size() - b.indexOffset / sizeof(uint16_t);
    }
    if (!gl_.buffersBound) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        gl_.buffersBound = true;
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexUpload_.size()), vertexUpload_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexUpload_.size() * sizeof(uint16_t)),
                 indexUpload_.data(), GL_STREAM_DRAW);

    if (gl_.textureEpoch != glstate::textureBindingEpoch()) {
        gl_.textures = unknownTextures(); // an upload bound its texture on the active unit
        gl_.textureEpoch = glstate::textureBindingEpoch();
    }
    const Size w = targets_.back().world;
    for (size_t i = 0; i < count; ++i) {
        const Batch& b = batches_[i];
        if (b.liveDraws == 0) continue;
        const ProgramPtr& program = b.program ? b.program : batchProgram(b.units, b.transforms);
        if (!program) continue;
        applyScissor(b.scissor);
        useProgram(program);
        if (!program->projects(w.width, w.height)) {
            // Orthographic projection of the world rectangle onto clip space (column-major).
            const float mvp[16] = {2 / w.width, 0, 0, 0, 0, 2 / w.height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
            glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, mvp);
            program->noteProjection(w.width, w.height);
        }
        for (size_t u = 0; u < b.units; ++u) bindTexture(u, b.textures[u]);
        if (b.uniforms) b.uniforms(*program);
        setBlend(b.blend);
        // A program without transforms reads only the first four attributes.
        setLayout(b.transforms && !b.program, b.vertexOffset);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(b.indexOffset));
        ++drawCalls_;
    }
}

} // namespace engine
