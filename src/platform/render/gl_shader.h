#pragma once
// A linked OpenGL program, with its uniforms looked up once. Needs a
// current OpenGL 3.3 core context.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/ui/color.h"

namespace vt {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false with the driver's message in `error`.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string* error);
  void Use() const { glUseProgram(id_); }
  GLuint id() const { return id_; }

  // Setters on the program in use; an unknown name is ignored.
  void Set(const char* name, float v);
  void Set(const char* name, int v);
  void Set(const char* name, const Vec2& v);
  void Set(const char* name, const Vec3& v);
  void Set(const char* name, const Vec4& v);
  void Set(const char* name, const Color& c);
  void Set(const char* name, const glm::mat3& m);
  void Set(const char* name, const glm::mat4& m);

 private:
  GLint Location(const char* name);
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace vt
