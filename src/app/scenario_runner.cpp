#include "app/scenario_runner.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/gamepad_navigation.h"
#include "menu/level_selection_page.h"
#include "menu/menu.h"
#include "menu/select_multi_level.h"
#include "platform/audio/audio_listener.h"
#include "platform/input/input_system.h"
#include "platform/java/publisher_sdk_desktop.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/level_complete_page.h"
#include "state/static_variables.h"

namespace vt::app {

namespace {

constexpr size_t kLogLinesKept = 20000;

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits "cmd rest of line" into the command word and the trimmed rest.
std::pair<std::string, std::string> SplitCommand(const std::string& line) {
  size_t sp = line.find_first_of(" \t");
  if (sp == std::string::npos) return {line, {}};
  return {line.substr(0, sp), Trim(line.substr(sp + 1))};
}

template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

nlohmann::json TreeOf(GameObject& g) {
  nlohmann::json node = {{"name", g.name()}, {"active", g.activeSelf()}};
  if (g.tag() != "Untagged") node["tag"] = g.tag();
  nlohmann::json children = nlohmann::json::array();
  for (auto* ch : g.transform().children())
    if (!ch->gameObject()->destroyPending()) children.push_back(TreeOf(*ch->gameObject()));
  if (!children.empty()) node["children"] = std::move(children);
  return node;
}

}  // namespace

GameObject* FindByPath(Engine& engine, const std::string& path) {
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  for (auto* root : engine.RootObjects()) {
    if (root->name() != first) continue;
    if (slash == std::string::npos) return root;
    if (Transform* t = root->transform().Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

ScenarioRunner::ScenarioRunner(Engine& engine, std::ostream& out, std::ostream& err)
    : engine_(engine), out_(out), err_(err) {
  sinkId_ = engine_.log().AddSink([this](LogLevel, const std::string& line) {
    log_.push_back(line);
    if (log_.size() > kLogLinesKept) log_.pop_front();
  });
}

ScenarioRunner::~ScenarioRunner() { engine_.log().RemoveSink(sinkId_); }

int ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    err_ << "script " << path << ": cannot be read\n";
    return kScriptError;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    std::string problem = RunCommand(line);
    if (!problem.empty()) {
      err_ << sourceName << ":" << lineNo << ": " << problem << " (in '" << line << "')\n";
      out_.flush();
      return kScriptError;
    }
    if (engine_.quitRequested()) break;
  }
  out_.flush();
  return 0;
}

void ScenarioRunner::Frames(long long n) {
  for (long long i = 0; i < n && !engine_.quitRequested(); ++i) engine_.Step(kFrame);
}

std::string ScenarioRunner::RunCommand(const std::string& line) {
  auto [cmd, rest] = SplitCommand(line);
  if (cmd == "frames") {
    long long n = 0;
    if (!ParseNumber(rest, n) || n < 0) return "frames needs a count of 0 or more";
    Frames(n);
  } else if (cmd == "seconds") {
    double s = 0;
    if (!ParseNumber(rest, s) || s < 0) return "seconds needs a number of 0 or more";
    Frames(static_cast<long long>(s / kFrame + 0.5));
  } else if (cmd == "click") {
    return Click(rest);
  } else if (cmd == "keydown" || cmd == "keyup") {
    auto key = KeyCodeFromName(rest);
    if (!key || *key == KeyCode::None) return "unknown key '" + rest + "'";
    auto& input = InputSystem::Install(engine_);
    cmd == "keydown" ? input.KeyDown(*key) : input.KeyUp(*key);
  } else if (cmd == "type") {
    if (!InputField::focused()) return "type needs a text field with the focus (click it first)";
    InputSystem::Install(engine_).TypeText(rest);
    Frames(1);
  } else if (cmd == "back") {
    TapKey(KeyCode::Escape);
  } else if (cmd == "press") {
    TapKey(KeyCode::Return);
  } else if (cmd == "focus") {
    static const std::pair<const char*, KeyCode> kDirections[] = {{"up", KeyCode::UpArrow},
                                                                  {"down", KeyCode::DownArrow},
                                                                  {"left", KeyCode::LeftArrow},
                                                                  {"right", KeyCode::RightArrow}};
    for (auto [name, key] : kDirections)
      if (rest == name) {
        TapKey(key);
        return {};
      }
    return "focus needs up, down, left or right";
  } else if (cmd == "wait-scene") {
    return WaitUntil(cmd, rest, [](const std::string& name) { return SceneManager::GetActiveScene().name == name; });
  } else if (cmd == "wait-active") {
    return WaitUntil(cmd, rest, [this](const std::string& path) {
      GameObject* g = FindByPath(engine_, path);
      return g && g->activeInHierarchy();
    });
  } else if (cmd == "exit-ad") {
    PublisherSdk* sdk = PublisherSdk::Of(engine_);
    if (!sdk) return "exit-ad needs the publisher SDK stand-in";
    if (rest != "none" && rest != "loaded" && rest != "quit") return "exit-ad needs none, loaded or quit";
    sdk->settings().exitAdLoaded = rest != "none";
    sdk->settings().exitAdQuits = rest == "quit";
  } else if (cmd == "setint") {
    auto [key, value] = SplitCommand(rest);
    int v = 0;
    if (key.empty() || !ParseNumber(value, v)) return "setint needs a key and a 32-bit integer";
    PlayerPrefs::SetInt(key, v);
  } else if (cmd == "setstring") {
    auto [key, value] = SplitCommand(rest);
    if (key.empty()) return "setstring needs a key";
    PlayerPrefs::SetString(key, value);
  } else if (cmd == "pref") {
    if (rest.empty()) return "pref needs a key";
    PrintPref(rest);
  } else if (cmd == "state") {
    return PrintState(rest);
  } else if (cmd == "focused") {
    PrintFocused();
  } else if (cmd == "shared") {
    PrintShared();
  } else if (cmd == "tree") {
    PrintTree();
  } else if (cmd == "log") {
    PrintLog(rest);
  } else if (cmd == "load") {
    if (rest.empty()) return "load needs a scene name";
    SceneManager::LoadScene(rest);
  } else {
    return "unknown command '" + cmd + "'";
  }
  return {};
}

void ScenarioRunner::TapKey(KeyCode key) {
  auto& input = InputSystem::Install(engine_);
  input.KeyDown(key);
  Frames(1);
  input.KeyUp(key);
  Frames(1);
}

std::string ScenarioRunner::WaitUntil(const std::string& command, const std::string& args,
                                      const std::function<bool(const std::string&)>& reached) {
  auto [what, limitText] = SplitCommand(args);
  if (what.empty()) return command + " needs what to wait for";
  double limit = kWaitSeconds;
  if (!limitText.empty() && (!ParseNumber(limitText, limit) || !(limit > 0)))
    return command + " needs a limit in seconds above 0";
  const long long frames = static_cast<long long>(limit / kFrame + 0.5);
  for (long long i = 0; i <= frames; ++i) {
    if (reached(what)) return {};
    if (engine_.quitRequested()) return "the game quit before '" + what + "' was reached";
    if (i < frames) engine_.Step(kFrame);
  }
  return "'" + what + "' was not reached in time";
}

std::string ScenarioRunner::Click(const std::string& path) {
  GameObject* g = FindByPath(engine_, path);
  if (!g) return "no object at '" + path + "'";
  auto* button = g->GetComponent<Button>();
  if (!button) return "'" + path + "' is not a button";
  std::string refusal = UI::ClickButton(*button);
  if (!refusal.empty()) return "button '" + path + "' cannot be clicked: " + refusal;
  return {};
}

std::string ScenarioRunner::PrintState(const std::string& path) {
  GameObject* g = FindByPath(engine_, path);
  if (!g) return "no object at '" + path + "'";
  Vec3 p = g->transform().position();
  Vec3 local = g->transform().localPosition();
  nlohmann::json j = {{"path", path},
                      {"active", g->activeInHierarchy()},
                      {"position", {p.x, p.y, p.z}},
                      {"local_position", {local.x, local.y, local.z}}};
  if (auto* t = g->GetComponent<Text>()) j["text"] = t->text;
  if (auto* im = g->GetComponent<Image>()) j["fill"] = im->fillAmount();
  if (auto* b = g->GetComponent<Button>()) j["interactable"] = b->interactable;
  out_ << j.dump() << "\n";
  return {};
}

void ScenarioRunner::PrintFocused() {
  GameObject* nav = GameObject::Find("GamepadFocus");
  auto* focus = nav ? nav->GetComponent<GamepadNavigation>() : nullptr;
  std::string path;
  for (GameObject* g = focus ? focus->focused() : nullptr; g;
       g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    path = path.empty() ? g->name() : g->name() + "/" + path;
  out_ << nlohmann::json{{"focused", path}}.dump() << "\n";
}

void ScenarioRunner::PrintShared() {
  out_ << nlohmann::json{{"shared",
                          {{"level", LevelSelectionPage::CurrentLevel},
                           {"single_player", Menu::isSinglePlayer},
                           {"bet", SelectMultiLevel::BetAmount},
                           {"from_level_complete", LevelCompletePage::IsFromLevelCom},
                           {"sound", StaticVAriables::sv_bsound},
                           {"volume", static_cast<float>(AudioListener::volume)}}}}
              .dump()
       << "\n";
}

void ScenarioRunner::PrintTree() {
  nlohmann::json roots = nlohmann::json::array();
  for (auto* r : engine_.RootObjects()) roots.push_back(TreeOf(*r));
  out_ << nlohmann::json{{"scene", SceneManager::GetActiveScene().name}, {"tree", roots}}.dump() << "\n";
}

void ScenarioRunner::PrintPref(const std::string& key) {
  nlohmann::json j = {{"pref", key}, {"exists", PlayerPrefs::HasKey(key)}};
  if (PlayerPrefs::HasKey(key)) {
    // A key holds either kind; the other reads as its default.
    const std::string marker = "\x01";
    std::string s = PlayerPrefs::GetString(key, marker);
    if (s != marker)
      j["string"] = s;
    else
      j["int"] = PlayerPrefs::GetInt(key);
  }
  out_ << j.dump() << "\n";
}

void ScenarioRunner::PrintLog(const std::string& text) {
  nlohmann::json lines = nlohmann::json::array();
  for (auto& l : log_)
    if (l.find(text) != std::string::npos) lines.push_back(l);
  out_ << nlohmann::json{{"log", text}, {"lines", lines}}.dump() << "\n";
}

}  // namespace vt::app
