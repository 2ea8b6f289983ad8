/*
 * Turns a vertex and a fragment source into one linked program and remembers where its uniforms
 * are. build() drops the old program first and stores the new id only once linking succeeds, so a
 * failed build leaves the object invalid. Uniform look-ups go through a name cache that release()
 * empties along with the program.
 */
#include "engine/render/gl_program.h"

#include <vector>

#include "engine/core/log.h"

namespace engine {
namespace {

GLuint compile(const char* program_name, GLenum type, const char* defines, const char* source) {
  GLuint shader = glCreateShader(type);
  // GLSL wants #version ahead of any other code, so the header leads and the defines follow it.
  const char* parts[] = {shader_header(), defines, source};
  glShaderSource(shader, 3, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra byte keeps the text terminated even when the reported length is 0.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    Log::error("render", std::string(program_name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                             " shader does not compile: " + text.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

const char* shader_header() {
  // The context decides, not the build: the desktop can draw through OpenGL ES too.
  if (!epoxy_is_desktop_gl())
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\nprecision highp sampler2DArrayShadow;\n";
  return "#version 330 core\n";
}

bool GlProgram::build(const char* name, const char* vertex_source, const char* fragment_source,
                      const char* defines) {
  release();
  GLuint vs = compile(name, GL_VERTEX_SHADER, defines, vertex_source);
  // Compiled even when the vertex stage failed, so one build logs the errors of both.
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, defines, fragment_source);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The program keeps attached shaders alive; these calls only mark them to go with it.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    Log::error("render", std::string(name) + " program does not link: " + text.data());
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  return true;
}

void GlProgram::release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to one linked program and could name other uniforms in the next.
  locations_.clear();
}

GLint GlProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, uniform);
  // A name the program lacks is cached as -1 too, which the glUniform calls silently ignore.
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace engine
