#pragma once
// A linked GLSL program with its uniforms looked up by name. Shader sources are written
// without a #version line: the header for desktop GL 3.3 core or GLES 3.0 (whichever
// the current context is) is put in front here, so one source serves both.
#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram() { release(); }
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure logs the compiler's words and returns false.
  // `defines` ("#define SHADOWS\n", ...) goes between the version header and the sources.
  bool build(const char* name, const char* vertex_source, const char* fragment_source,
             const char* defines = "");
  void release();
  bool valid() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }

  GLint location(const char* uniform);
  void set(const char* uniform, int v) { glUniform1i(location(uniform), v); }
  void set(const char* uniform, float v) { glUniform1f(location(uniform), v); }
  void set(const char* uniform, const glm::vec2& v) { glUniform2fv(location(uniform), 1, &v[0]); }
  void set(const char* uniform, const glm::vec3& v) { glUniform3fv(location(uniform), 1, &v[0]); }
  void set(const char* uniform, const glm::vec4& v) { glUniform4fv(location(uniform), 1, &v[0]); }
  void set(const char* uniform, const glm::mat3& m) { glUniformMatrix3fv(location(uniform), 1, GL_FALSE, &m[0][0]); }
  void set(const char* uniform, const glm::mat4& m) { glUniformMatrix4fv(location(uniform), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// The version header put in front of every shader source on this platform.
const char* shader_header();

}  // namespace engine
