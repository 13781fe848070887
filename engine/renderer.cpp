#include "engine/renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/gl_state.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Texture reads worth one draw call: a few thousand pixels, read on a phone's GPU in about the time the
// driver spends on a draw call, and on a software rasteriser in rather more.
constexpr double kReadsPerDrawCall = 48 * 1024;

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

size_t variantFor(size_t units) { // index into the 1, 2, 4, 8 unit programs
    size_t v = 0;
    while ((size_t(1) << v) < units) ++v;
    return v;
}

} // namespace

Renderer::Renderer() {
    vertices_.reserve(4096);
    indices_.reserve(6144);
}

Renderer::~Renderer() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
}

const Texture* Renderer::whiteTexture() {
    if (!white_) {
        Image img;
        img.width = img.height = 1;
        img.premultiplied = true;
        img.pixels = {255, 255, 255, 255};
        white_ = Texture::fromImage(img, "<white>");
    }
    return white_.get();
}

void Renderer::contextLost() {
    vertices_.clear();
    indices_.clear();
    batchUnits_ = 0;
    state_ = nullptr;
    vbo_ = ibo_ = 0;
    // Made again on first use, with their samplers set; their names are already forgotten.
    for (auto& programs : batchPrograms_)
        for (ProgramPtr& program : programs) program.reset();
    gl_ = GlState{};
    unitLimit_ = 0;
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
    flushFor(BatchBreak::Target);
    targets_.push_back({framebuffer, width, height, {float(width), float(height)}});
    applyTarget(targets_.back());
}

void Renderer::popTarget() {
    flushFor(BatchBreak::Target);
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

void Renderer::drawTriangles(const Texture* texture, BlendFunc blend, const ProgramState* state,
                             const Vertex* vertices, size_t vertexCount, const uint16_t* indices,
                             size_t indexCount) {
    if (!texture || !vertices || !indices || vertexCount == 0 || indexCount == 0) return;
    if (indexCount % 3 != 0 || vertexCount > kMaxBatchVertices) return;
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return;
    if (targets_.empty()) return;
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
    const Scissor scissor = currentScissor();
    float cx0 = 0, cy0 = 0, cx1 = float(target.width), cy1 = float(target.height);
    if (scissor.on) {
        cx0 = std::max(cx0, float(scissor.x)), cy0 = std::max(cy0, float(scissor.y));
        cx1 = std::min(cx1, float(scissor.x + scissor.width)),
        cy1 = std::min(cy1, float(scissor.y + scissor.height));
    }
    if (!(x1 > cx0 && x0 < cx1 && y1 > cy0 && y0 < cy1)) return;
    const double area =
        double(std::min(x1, cx1) - std::max(x0, cx0)) * (std::min(y1, cy1) - std::max(y0, cy0));

    // Per-draw uniforms or a program of its own: the draw shares a batch only with draws of the same
    // state and texture, since such programs sample unit 0 alone. A colour transform alone batches.
    const ColorTransform* transform = nullptr;
    if (state && !state->program && !state->uniformCallback) {
        if (state->colorTransform) transform = &*state->colorTransform;
        state = nullptr;
    }
    const unsigned name = texture->glName();
    size_t unit = batchUnits_;
    if (!vertices_.empty()) {
        if (state != state_) {
            flushFor(BatchBreak::Program);
        } else if (!(blend == blend_)) {
            flushFor(BatchBreak::Blend);
        } else if (!(scissor == scissor_)) {
            flushFor(BatchBreak::Clip);
        } else if (vertices_.size() + vertexCount > kMaxBatchVertices) {
            flushFor(BatchBreak::VertexLimit);
        } else {
            unit = static_cast<size_t>(
                std::find(batchTextures_.begin(), batchTextures_.begin() + batchUnits_, name) -
                batchTextures_.begin());
            const size_t limit = state ? 1 : unitLimit_;
            const bool newUnit = unit == batchUnits_;
            // Reads beyond one a fragment if the draw joins: the batch's fragments move to a program
            // with more samplers, and the draw's own fragments read every texture of the batch.
            const auto samplers = [](size_t units) { return double(size_t(1) << variantFor(units)); };
            const double before = samplers(batchUnits_), after = samplers(batchUnits_ + (newUnit ? 1 : 0));
            const double extraReads = (after - before) * batchArea_ + (after - 1) * area;
            if (newUnit && batchUnits_ == limit)
                flushFor(BatchBreak::TextureUnitsFull);
            else if (extraReads > kReadsPerDrawCall)
                flushFor(BatchBreak::FillCost);
        }
    }
    if (vertices_.empty()) {
        batchUnits_ = 0;
        unit = 0;
        batchArea_ = 0;
        batchTransforms_ = false;
        blend_ = blend;
        state_ = state;
        scissor_ = scissor;
    }
    if (unit == batchUnits_) batchTextures_[batchUnits_++] = name;
    batchArea_ += area;

    if (transform) batchTransforms_ = true;
    static const ColorTransform kUnchanged;
    const ColorTransform& colour = transform ? *transform : kUnchanged;

    const auto base = static_cast<uint16_t>(vertices_.size());
    const bool trimmed = texture->isTrimmed();
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        BatchVertex b{v.x,           v.y,         v.r, v.g, v.b, v.a, v.u, v.v, static_cast<float>(unit),
                      colour.matrix, colour.alpha};
        if (transform) b.r = b.g = b.b = b.a = 255;
        if (trimmed) {
            b.u = texture->keptU(v.u);
            b.v = texture->keptV(v.v);
        }
        vertices_.push_back(b);
    }
    for (size_t i = 0; i < indexCount; ++i) indices_.push_back(static_cast<uint16_t>(base + indices[i]));
}

void Renderer::flushFor(BatchBreak why) {
    if (vertices_.empty()) return;
    ++breaks_[static_cast<size_t>(why)];
    send();
}

void Renderer::flush() {
    flushFor(BatchBreak::Target);
    gl_.scissorKnown = false; // who flushes may change GL state next
}

void Renderer::endFrame() {
    if (!vertices_.empty()) send();
}

const ProgramPtr& Renderer::batchProgram(size_t units, bool transforms) {
    const size_t v = variantFor(units);
    ProgramPtr& program = batchPrograms_[transforms][v];
    if (!program && !batchProgramFailed_[transforms][v]) {
        const size_t n = size_t(1) << v;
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
    if (!program && transforms) {
        logWarningOnce("renderer", "transform program",
                       "colour transforms cannot be drawn on this GL; their pictures are drawn unchanged");
        return batchProgram(units, false);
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

void Renderer::bindBuffers() {
    if (gl_.buffersBound) return;
    if (!vbo_) glGenBuffers(1, &vbo_);
    if (!ibo_) glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    for (GLuint a = 0; a < 8; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), at(offsetof(BatchVertex, x)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BatchVertex), at(offsetof(BatchVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), at(offsetof(BatchVertex, u)));
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), at(offsetof(BatchVertex, unit)));
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(4 + row, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                              at(offsetof(BatchVertex, colorMatrix) + row * 3 * sizeof(float)));
    glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(BatchVertex),
                          at(offsetof(BatchVertex, colorAlpha)));
    gl_.buffersBound = true;
}

void Renderer::send() {
    const auto clear = [this] {
        vertices_.clear();
        indices_.clear();
        batchUnits_ = 0;
    };
    if (targets_.empty()) return clear();
    applyScissor(scissor_);
    const ProgramPtr& program =
        state_ && state_->program ? state_->program : batchProgram(batchUnits_, batchTransforms_);
    if (!program) return clear();
    useProgram(program);
    const Size w = targets_.back().world;
    if (!program->projects(w.width, w.height)) {
        // Orthographic projection of the world rectangle onto clip space (column-major).
        const float mvp[16] = {2 / w.width, 0, 0, 0, 0, 2 / w.height, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(program->mvpLocation(), 1, GL_FALSE, mvp);
        program->noteProjection(w.width, w.height);
    }
    if (gl_.textureEpoch != glstate::textureBindingEpoch()) {
        gl_.textures = unknownTextures(); // an upload bound its texture on the active unit
        gl_.textureEpoch = glstate::textureBindingEpoch();
    }
    for (size_t u = 0; u < batchUnits_; ++u) bindTexture(u, batchTextures_[u]);
    if (state_ && state_->uniformCallback) state_->uniformCallback(*program);
    setBlend(blend_);
    bindBuffers();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    clear();
}

} // namespace engine
