/*
 * Turns GLSL text into a linked program and sets its uniforms by name. Build puts the prelude
 * first, then for fragments the shared library, then the caller's source. Use must come before
 * Set, because glUniform calls write to the program in use.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/gl/Shaders.h"

namespace eng::gl {

namespace {
GLuint Compile(GLenum type, const std::string& source, std::string_view name) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so an empty log still prints as a valid string.
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Error("shader " + std::string(name) +
                   (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") + ": " + log.data());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

std::string ShaderProgram::Prelude(bool gles) {
    return gles || kOnlyGlslEs ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                               : "#version 330 core\n";
}

bool ShaderProgram::Build(const char* vertex, const char* fragment, std::string_view name,
                          bool gles) {
    std::string prelude = Prelude(gles);
    // Both stages compile before the check, so errors in both are logged in one go.
    GLuint vs = Compile(GL_VERTEX_SHADER, prelude + vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude + shaders::kFragmentLibrary + fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked here; GL frees it along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("shader " + std::string(name) + " (link): " + log);
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only after a successful link, so a failed rebuild leaves it
    // working. Its cached locations mean nothing in the new one.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    locations_.clear();
    return true;
}

// The key is the pointer, so pass string literals: a reused buffer would return the location of an
// earlier name. A missing uniform is cached as -1, which glUniform calls ignore.
GLint ShaderProgram::Location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, name);
    locations_.emplace(name, loc);
    return loc;
}

void ShaderProgram::Set(const char* name, const Mat4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace eng::gl
