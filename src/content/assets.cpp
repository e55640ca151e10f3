/*
 * Resolves the asset root and reads whole files. A root given to SetRoot lives in a subsystem of
 * the current engine, so another engine does not see it and Root falls back for that one.
 */
#include "content/assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/engine.h"

namespace vt::content {

namespace {
class AssetSettings final : public Subsystem {
 public:
  std::string root;
};

// Null without a current engine: SetRoot then does nothing. Only SetRoot creates the subsystem;
// Root merely looks.
AssetSettings* Settings(bool create) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (auto* s = e->Get<AssetSettings>()) return s;
  return create ? &e->AddSubsystem<AssetSettings>() : nullptr;
}
}  // namespace

std::string Assets::Root() {
  if (auto* s = Settings(false); s && !s->root.empty()) return s->root;
  if (const char* env = std::getenv("VANTORRA_ASSETS"); env && *env) return env;
  return VT_DEFAULT_ASSET_DIR;
}

void Assets::SetRoot(std::string root) {
  if (auto* s = Settings(true)) s->root = std::move(root);
}

std::string Assets::Path(const std::string& relative) {
  std::string root = Root();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + relative;
}

std::optional<std::string> Assets::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file sets failbit on ss, not on the input, so it yields an empty string.
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace vt::content
