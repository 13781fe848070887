// Shader programs compiled from GLSL ES 1.00 sources, and how a node draws with one.
//
// Every program takes the engine's vertex layout: attribute vec2 a_position (world units), attribute
// vec4 a_color (premultiplied, 0..1), attribute vec2 a_texCoord; the renderer sets uniform mat4 u_mvp
// before each draw and binds the draw's texture on unit 0, where a sampler2D u_texture reads by default.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/gl_resource.h"

namespace engine {

// A program keeps its sources, and after a lost GL context compiles them again under a new name.
class Program : public GLResource {
  public:
    // Compile and link; on failure a warning with the GL log and no program.
    static std::shared_ptr<Program> fromSource(const std::string& vertexSource,
                                               const std::string& fragmentSource,
                                               const std::string& nameForLog);
    ~Program() override;
    unsigned glName() const { return id_; }
    int uniformLocation(const char* name) const; // -1 when the program has no such uniform
    int mvpLocation() const { return mvp_; }
    // The world size whose projection the renderer last set in u_mvp (uniforms stay with the program).
    bool projects(float worldWidth, float worldHeight) const {
        return projectedWidth_ == worldWidth && projectedHeight_ == worldHeight;
    }
    void noteProjection(float worldWidth, float worldHeight) {
        projectedWidth_ = worldWidth;
        projectedHeight_ = worldHeight;
    }

  private:
    Program() = default;
    bool build(); // compile and link the sources; false (with a warning) when they do not
    void contextLost() override;
    void contextRestored() override;
    std::string vertexSource_, fragmentSource_, name_;
    unsigned id_ = 0;
    int mvp_ = -1;
    float projectedWidth_ = -1, projectedHeight_ = -1;
};

using ProgramPtr = std::shared_ptr<Program>;

// A colour change the renderer applies to a draw inside its batch programs, so the draw still shares a
// draw call with others: the picture's rgb becomes the row vector rgb times `matrix` (row-major, element
// [r * 3 + c]) and its alpha is multiplied by `alpha`. The draw's vertex colours are not used.
struct ColorTransform {
    std::array<float, 9> matrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
    float alpha = 1;
};

// How a node draws: a program of its own with the uniforms it sets before each of its draws, or the
// renderer's batch programs with a colour transform (which a program of its own would ignore).
struct ProgramState {
    ProgramPtr program;
    std::function<void(Program&)> uniformCallback;
    std::optional<ColorTransform> colorTransform;
};

} // namespace engine
