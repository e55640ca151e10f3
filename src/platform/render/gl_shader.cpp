/*
 * Turns a pair of GLSL sources into a linked program and sends uniform values to it. Build
 * compiles both stages before linking, and a failure at either step leaves no GL objects behind.
 * Each Set overload finds its uniform through Location, which asks the driver once per name. The
 * values go to whichever program is current, so Use has to come before Set.
 */
#include "platform/render/gl_shader.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace vt {

namespace {

GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  // The log holds at least one zeroed char, so a driver that reports length 0 still yields a
  // terminated, empty message.
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vs, const char* fs, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(id_, sizeof log, nullptr, log);
    if (error) *error = std::string("link: ") + log;
    glDeleteProgram(id_);
    // Zero keeps the destructor from deleting the program a second time.
    id_ = 0;
    return false;
  }
  return true;
}

GLint GlProgram::Location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A missing uniform's -1 is cached too, and glUniform calls silently ignore that location.
  locations_.emplace(name, loc);
  return loc;
}

void GlProgram::Set(const char* n, float v) { glUniform1f(Location(n), v); }
void GlProgram::Set(const char* n, int v) { glUniform1i(Location(n), v); }
void GlProgram::Set(const char* n, const Vec2& v) { glUniform2f(Location(n), v.x, v.y); }
void GlProgram::Set(const char* n, const Vec3& v) { glUniform3f(Location(n), v.x, v.y, v.z); }
void GlProgram::Set(const char* n, const Vec4& v) { glUniform4f(Location(n), v.x, v.y, v.z, v.w); }
void GlProgram::Set(const char* n, const Color& c) { glUniform4f(Location(n), c.r, c.g, c.b, c.a); }
void GlProgram::Set(const char* n, const glm::mat3& m) {
  // GLM stores matrices column by column as GL expects, hence no transpose.
  glUniformMatrix3fv(Location(n), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::Set(const char* n, const glm::mat4& m) {
  glUniformMatrix4fv(Location(n), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace vt
