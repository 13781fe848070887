#include "engine/gl_program.h"

#include <GLES2/gl2.h>

#include "engine/log.h"

namespace engine {

namespace {
GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        logWarning("shader", name + ": " + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                                 " shader does not compile: " + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

std::shared_ptr<Program> Program::fromSource(const std::string& vs, const std::string& fs,
                                             const std::string& name) {
    auto p = std::shared_ptr<Program>(new Program());
    p->vertexSource_ = vs;
    p->fragmentSource_ = fs;
    p->name_ = name;
    if (!p->build()) return nullptr;
    return p;
}

bool Program::build() {
    GLuint v = compile(GL_VERTEX_SHADER, vertexSource_, name_);
    GLuint f = compile(GL_FRAGMENT_SHADER, fragmentSource_, name_);
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return false;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glBindAttribLocation(id, 0, "a_position");
    glBindAttribLocation(id, 1, "a_color");
    glBindAttribLocation(id, 2, "a_texCoord");
    // The renderer's batch programs only: the texture unit, and a colour transform's rows and alpha.
    glBindAttribLocation(id, 3, "a_unit");
    glBindAttribLocation(id, 4, "a_colorRow0");
    glBindAttribLocation(id, 5, "a_colorRow1");
    glBindAttribLocation(id, 6, "a_colorRow2");
    glBindAttribLocation(id, 7, "a_colorAlpha");
    glLinkProgram(id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id, sizeof log - 1, nullptr, log);
        logWarning("shader", name_ + ": program does not link: " + log);
        glDeleteProgram(id);
        return false;
    }
    id_ = id;
    mvp_ = glGetUniformLocation(id, "u_mvp");
    projectedWidth_ = projectedHeight_ = -1; // uniforms start at zero in a new program
    return true;
}

void Program::contextLost() {
    id_ = 0;
    mvp_ = -1;
}

void Program::contextRestored() {
    build(); // a program that no longer builds draws nothing, as one that never built
}

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

int Program::uniformLocation(const char* name) const {
    return glGetUniformLocation(id_, name);
}

} // namespace engine
