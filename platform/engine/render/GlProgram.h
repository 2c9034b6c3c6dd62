#pragma once
// A linked GLSL ES 3.00 program with cached uniform locations.
#include <string>
#include <unordered_map>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

namespace zv {

/// One shader program. Compile errors are logged with the program's name.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false (logged) on error.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource);
    /// Makes it current.
    void Use() const { glUseProgram(program_); }
    /// GL name.
    GLuint Id() const { return program_; }
    /// Location of a uniform (-1 if absent), cached.
    GLint Uniform(const char* name);
    /// Sets uniforms by name.
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, const glm::vec2& v) { glUniform2f(Uniform(name), v.x, v.y); }
    void Set(const char* name, const glm::vec3& v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
    void Set(const char* name, const glm::vec4& v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
    void Set(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, &m[0][0]);
    }

  private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace zv
