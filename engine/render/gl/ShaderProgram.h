#pragma once
// A linked GLSL program with cached uniform locations.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/gl/GlApi.h"

namespace eng::gl {

class ShaderProgram {
  public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The version line that ShaderProgram puts in front of every source.
    static std::string Prelude(bool gles);
    // Compiles and links; on failure logs the compiler's message and returns false.
    bool Build(const char* vertex, const char* fragment, std::string_view name, bool gles = false);
    void Use() const { glUseProgram(program_); }
    GLuint Id() const { return program_; }

    GLint Location(const char* name);
    void Set(const char* name, int v) { glUniform1i(Location(name), v); }
    void Set(const char* name, float v) { glUniform1f(Location(name), v); }
    void Set(const char* name, const Vec3& v) { glUniform3f(Location(name), v.x, v.y, v.z); }
    void Set(const char* name, const Vec4& v) { glUniform4f(Location(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const Mat4& m);

  private:
    GLuint program_ = 0;
    std::unordered_map<const char*, GLint> locations_;  // keyed by the literal's address
};

}  // namespace eng::gl
