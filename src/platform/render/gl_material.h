#pragma once
// Materials on the GPU: one linked program per shader and set of enabled
// keywords (compiled on first use, a failure logged once and the draw left
// to the built-in shader), the material's values bound as uniforms by name,
// and its pictures uploaded as textures. Needs a current OpenGL 3.3 context.
#include <epoxy/gl.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/render/gl_shader.h"
#include "platform/render/material.h"

namespace vt {

class GlMaterials {
 public:
  GlMaterials() = default;
  ~GlMaterials();
  GlMaterials(const GlMaterials&) = delete;
  GlMaterials& operator=(const GlMaterials&) = delete;

  // The program for the material's shader and keywords, or null: no
  // shader, a shader of another kind, or one that does not compile.
  GlProgram* ProgramFor(const Material& material, ShaderKind kind);
  // Sets every value of the material on `program` (in use); textures go on
  // units from `firstUnit` up. Leaves texture unit 0 active.
  void Bind(GlProgram& program, const Material& material, int firstUnit);
  // Drops programs and textures whose shader or picture has gone.
  void Evict();

  int programs() const { return static_cast<int>(programs_.size()); }
  // How a render texture's image is found (the scene pass's targets); none: not drawn.
  void setRenderTextureLookup(std::function<GLuint(const RenderTexture*)> lookup) {
    renderTextures_ = std::move(lookup);
  }

  // The first line of `source` (its "#version"), a define for each keyword,
  // then the rest. Keywords that are not identifiers are left out.
  static std::string WithKeywords(const std::string& source, const std::set<std::string>& keywords);

 private:
  struct Variant {
    std::weak_ptr<const Shader> shader;
    std::unique_ptr<GlProgram> program;  // null: did not compile
  };
  struct PictureTexture {
    std::weak_ptr<const Picture> source;
    int version = -1;
    GLuint tex = 0;
  };
  GLuint TextureFor(const Texture& texture);

  std::unordered_map<std::string, Variant> programs_;
  std::unordered_map<const Picture*, PictureTexture> textures_;
  std::function<GLuint(const RenderTexture*)> renderTextures_;
};

}  // namespace vt
