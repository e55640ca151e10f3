/*
 * Turns materials into GL state through two caches, one of linked programs and one of uploaded
 * pictures. A caller gets a program from ProgramFor, puts it in use, then calls Bind, which sets
 * the uniforms and finds each texture through TextureFor. Both caches are looked up by object
 * address and hold weak references, so they keep no shader or picture alive, and a reused address
 * is told from the old object. Evict removes the entries whose object has gone.
 */
#include "platform/render/gl_material.h"

#include <cctype>

#include "platform/core/log.h"

namespace vt {

namespace {

bool IsIdentifier(const std::string& s) {
  // The cast matters: the cctype functions are undefined for negative char values.
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

GlMaterials::~GlMaterials() {
  for (auto& [k, t] : textures_) glDeleteTextures(1, &t.tex);
}

// GLSL wants #version ahead of any define, so the defines go after the first line: with the
// keyword FOG, "#version 330 core" is followed by "#define FOG 1", then the rest.
std::string GlMaterials::WithKeywords(const std::string& source, const std::set<std::string>& keywords) {
  size_t eol = source.find('\n');
  std::string out = eol == std::string::npos ? source + '\n' : source.substr(0, eol + 1);
  for (const std::string& k : keywords)
    if (IsIdentifier(k)) out += "#define " + k + " 1\n";
  if (eol != std::string::npos) out += source.substr(eol + 1);
  return out;
}

GlProgram* GlMaterials::ProgramFor(const Material& material, ShaderKind kind) {
  const ShaderPtr& shader = material.shader();
  if (!shader || shader->kind != kind) return nullptr;
  // One key per shader object and keyword set.
  std::string key = std::to_string(reinterpret_cast<uintptr_t>(shader.get()));
  // The keywords come from a sorted set, so the order in which they were enabled does not change
  // the key.
  for (const std::string& k : material.keywords()) key += ' ' + k;
  auto it = programs_.find(key);
  if (it != programs_.end() && it->second.shader.lock() == shader) return it->second.program.get();

  Variant v;
  v.shader = shader;
  auto program = std::make_unique<GlProgram>();
  std::string error;
  if (program->Build(WithKeywords(shader->vertexSource, material.keywords()).c_str(),
                     WithKeywords(shader->fragmentSource, material.keywords()).c_str(), &error))
    v.program = std::move(program);
  else
    Debug::LogWarning("renderer: shader \"" + shader->name + "\" does not build, drawn plain: " + error);
  GlProgram* out = v.program.get();
  // A failed build is stored too, with a null program, so later calls return null at once instead
  // of compiling and logging again.
  programs_[key] = std::move(v);
  return out;
}

GLuint GlMaterials::TextureFor(const Texture& texture) {
  if (texture.renderTexture) return renderTextures_ ? renderTextures_(texture.renderTexture.get()) : 0;
  if (!texture.picture) return texture.nativeHandle;
  const PicturePtr& picture = texture.picture;
  const auto& pixels = picture->Pixels();
  if (picture->width <= 0 || picture->height <= 0 ||
      pixels.size() < static_cast<size_t>(picture->width) * picture->height * 4)
    return 0;
  PictureTexture& t = textures_[picture.get()];
  // A new picture at an old address, or a changed version of the same picture, drops the texture
  // so that the block below uploads afresh.
  if (t.tex && (t.source.lock() != picture || t.version != picture->version)) {
    glDeleteTextures(1, &t.tex);
    t.tex = 0;
  }
  if (!t.tex) {
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    // Reads rows as tightly packed whatever was set before; an alignment of 8 would take a 3-pixel
    // row of 12 bytes as 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    t.source = picture;
    t.version = picture->version;
  }
  return t.tex;
}

void GlMaterials::Bind(GlProgram& program, const Material& material, int firstUnit) {
  for (const auto& [name, v] : material.floats()) program.Set(name.c_str(), v);
  for (const auto& [name, v] : material.vectors()) program.Set(name.c_str(), v);
  for (const auto& [name, c] : material.colors()) program.Set(name.c_str(), c);
  int unit = firstUnit;
  for (const auto& [name, t] : material.textures()) {
    if (!t) continue;
    GLuint tex = TextureFor(*t);
    if (!tex) continue;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, tex);
    // Set on every bind because filter and wrap belong to the GL texture, which several Texture
    // objects with different settings can share through one picture.
    const GLint filter = t->bilinear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t->clampToEdge ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    program.Set(name.c_str(), unit);
    ++unit;
  }
  glActiveTexture(GL_TEXTURE0);
}

void GlMaterials::Evict() {
  for (auto it = programs_.begin(); it != programs_.end();)
    it = it->second.shader.expired() ? programs_.erase(it) : std::next(it);
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      // Erasing the entry would not free the GL name, as PictureTexture has no destructor;
      // programs are freed by their unique_ptr.
      glDeleteTextures(1, &it->second.tex);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vt
