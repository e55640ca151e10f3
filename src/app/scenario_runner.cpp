/*
 * Drives an engine from a text script. RunFile checks and reads the file, RunText goes through its
 * lines, and RunCommand picks the action by a line's first word. Commands hand trouble back as
 * text, empty for success, and the first non-empty text ends the run with kScriptError. The runner
 * steps the engine only in Frames and WaitUntil, by kFrame at a time, so other commands take
 * effect between frames. Results go to the output stream as JSON, and the log command searches
 * lines that a sink gathers for as long as the runner lives.
 */
#include "app/scenario_runner.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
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
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui.h"
#include "race_pages/level_complete_page.h"
#include "replay/replay_recorder.h"
#include "state/static_variables.h"

namespace vt::app {

namespace {

constexpr size_t kLogLinesKept = 20000;
// Far beyond any real script; a bound on what a file can make us read.
constexpr size_t kMaxScriptBytes = 1 << 20;
// Measured on the line as read, before trimming, so spaces at the ends count too.
constexpr size_t kMaxLineBytes = 4096;
// How much of a line or a name an error message quotes.
constexpr size_t kExcerptBytes = 80;

// `text` with every byte that is not UTF-8 (and, for a terminal, every
// control character) written as \xNN, cut to about `limit` bytes ("..."
// marks the cut; 0: no limit).
std::string Escaped(const std::string& text, size_t limit = 0, bool controls = true) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    // The limit is tested between characters, so none is cut in half and the result can run a
    // little over: at limit 80, 79 bytes plus one \xNN make 83, and the dots make 86.
    if (limit && out.size() >= limit) {
      out += "...";
      break;
    }
    // Unsigned, because where plain char is signed a byte from 0x80 up would be negative and fail
    // the range tests below.
    const auto c = static_cast<unsigned char>(text[i]);
    // The length of a well-formed UTF-8 sequence starting here, or 0.
    size_t n = (c >= 0x20 && c < 0x7f) || (!controls && c < 0x80) ? 1
               : (c & 0xe0) == 0xc0 && c >= 0xc2                  ? 2
               : (c & 0xf0) == 0xe0                               ? 3
               : (c & 0xf8) == 0xf0 && c <= 0xf4                  ? 4
                                                                  : 0;
    // Each following byte must exist and have the form 10xxxxxx. The length test comes first, so a
    // sequence cut off by the end of the text is not read past it. Setting n to 0 also ends the
    // loop.
    for (size_t k = 1; k < n; ++k)
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) n = 0;
    if (n == 3 && ((c == 0xe0 && static_cast<unsigned char>(text[i + 1]) < 0xa0) ||
                   (c == 0xed && static_cast<unsigned char>(text[i + 1]) >= 0xa0)))
      n = 0;  // overlong, or a UTF-16 surrogate
    // The same for four bytes: F0 followed by less than 90 is overlong, and F4 followed by 90 or
    // more lies above U+10FFFF, the last code point.
    if (n == 4 && ((c == 0xf0 && static_cast<unsigned char>(text[i + 1]) < 0x90) ||
                   (c == 0xf4 && static_cast<unsigned char>(text[i + 1]) >= 0x90)))
      n = 0;
    // Only the one byte is escaped and the scan resumes at the next, so a good character behind a
    // broken lead byte survives: the bytes C3 41 come out as \xc3A.
    if (n == 0) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

// One JSON line; text that is not UTF-8 (names, log lines) cannot stop the run.
std::string Dump(const nlohmann::json& j) { return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The carriage return is trimmed as well, because getline removes only the newline and a script
// with CRLF line ends would otherwise keep it in its last word. Text of nothing but blanks gives
// an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits "cmd rest of line" into the command word and the trimmed rest.
std::pair<std::string, std::string> SplitCommand(const std::string& line) {
  // Also used on the rest itself to take off a further word: "setint coins 5" gives "setint" and
  // "coins 5", which then gives "coins" and "5". Without a blank the rest is empty.
  size_t sp = line.find_first_of(" \t");
  if (sp == std::string::npos) return {line, {}};
  return {line.substr(0, sp), Trim(line.substr(sp + 1))};
}

// The whole string has to be the number: empty text, "12x" and a value too large for T all fail,
// and so does "3.5" for an integer T. After "12x" `out` already holds 12, so use it only when this
// returns true.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Builds the node from the object down by recursion. A tag of "Untagged" and an empty child list
// are left out to keep the output short, and children already marked for destruction are skipped
// with everything below them. The object passed in is not tested for that itself.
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

// For "A/B/C" the root must be named A, and "B/C" goes to Transform::Find. Roots may share a name:
// when one lacks the rest of the path the search goes on to the next, while a path without a slash
// gives the first root of that name.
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
  // The sink holds `this`, so the runner must stay at one address, which is why it cannot be
  // copied.
  sinkId_ = engine_.log().AddSink([this](LogLevel, const std::string& line) {
    log_.push_back(line);
    if (log_.size() > kLogLinesKept) log_.pop_front();
  });
}

// Without this the engine's log would go on calling into a destroyed runner. It also means the
// engine must outlive the runner.
ScenarioRunner::~ScenarioRunner() { engine_.log().RemoveSink(sinkId_); }

int ScenarioRunner::RunFile(const std::string& path) {
  auto refuse = [&](const std::string& why) {
    err_ << "script " << Escaped(path, kExcerptBytes) << ": " << why << "\n";
    return kScriptError;
  };
  // A folder, a device or a pipe is not a script; nor is anything huge.
  std::error_code ec;
  // Tested before opening, since opening a pipe can block until someone writes to it.
  const auto status = std::filesystem::status(path, ec);
  if (ec) return refuse("cannot be read (" + ec.message() + ")");
  if (!std::filesystem::is_regular_file(status)) return refuse("is not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot be read");
  // One byte more than allowed, so that too large a file shows without asking for its size:
  // 1048576 bytes pass, while a longer file fills the buffer and is refused.
  std::string text(kMaxScriptBytes + 1, '\0');
  // A normal script ends before the buffer is full, which sets the stream's fail bit; that is
  // expected, and gcount tells how much arrived.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxScriptBytes) return refuse("is larger than " + std::to_string(kMaxScriptBytes) + " bytes");
  return RunText(text, path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& sourceName) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    // Blank lines and comments are counted as well, so the number in a message matches the one in
    // an editor.
    ++lineNo;
    std::string line = Trim(raw);
    std::string problem;
    // Comes before the test for a comment, so even a comment line must keep to the limit.
    if (raw.size() > kMaxLineBytes)
      problem = "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes";
    else if (line.empty() || line[0] == '#')
      continue;
    else
      problem = RunCommand(line);
    // The problem may quote the script, as with an unknown command, so it is escaped like the line
    // itself. Results printed by earlier lines are flushed before returning.
    if (!problem.empty()) {
      err_ << Escaped(sourceName, kExcerptBytes) << ":" << lineNo << ": " << Escaped(problem, 2 * kExcerptBytes)
           << " (in '" << Escaped(line, kExcerptBytes) << "')\n";
      out_.flush();
      return kScriptError;
    }
    // A game that quits ends the script as a success and the remaining lines do not run. A command
    // that reported a problem has already returned above, even if the game quit during it.
    if (engine_.quitRequested()) break;
  }
  out_.flush();
  return 0;
}

// The quit request is looked at before each step, so no frame runs after the game has asked to
// end.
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
    // The half rounds to the nearest frame. It matters because kFrame is a float slightly above
    // 1/60: 0.5 seconds divides to just under 30 and would be cut to 29 frames without it.
    Frames(static_cast<long long>(s / kFrame + 0.5));
  } else if (cmd == "click") {
    return Click(rest);
  } else if (cmd == "keydown" || cmd == "keyup") {
    // No frame is stepped here, so a script can press several keys before the same frame; it has
    // to send the keyup itself.
    auto key = KeyCodeFromName(rest);
    if (!key || *key == KeyCode::None) return "unknown key '" + rest + "'";
    auto& input = InputSystem::Install(engine_);
    cmd == "keydown" ? input.KeyDown(*key) : input.KeyUp(*key);
  } else if (cmd == "type") {
    if (!InputField::focused()) return "type needs a text field with the focus (click it first)";
    // The text arrives trimmed, so blanks at its ends are not typed. The frame after it lets the
    // game take the text in before the next command.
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
    // The path is looked up again at each test, so the object may appear, or be replaced by
    // another of that name, while waiting.
    return WaitUntil(cmd, rest, [this](const std::string& path) {
      GameObject* g = FindByPath(engine_, path);
      return g && g->activeInHierarchy();
    });
  } else if (cmd == "exit-ad") {
    PublisherSdk* sdk = PublisherSdk::Of(engine_);
    if (!sdk) return "exit-ad needs the publisher SDK stand-in";
    if (rest != "none" && rest != "loaded" && rest != "quit") return "exit-ad needs none, loaded or quit";
    // "none" turns both flags off, "loaded" sets only the first, and "quit" sets both. The word is
    // checked beforehand, so a bad one changes neither.
    sdk->settings().exitAdLoaded = rest != "none";
    sdk->settings().exitAdQuits = rest == "quit";
  } else if (cmd == "setint") {
    auto [key, value] = SplitCommand(rest);
    int v = 0;
    if (key.empty() || !ParseNumber(value, v)) return "setint needs a key and a 32-bit integer";
    PlayerPrefs::SetInt(key, v);
  } else if (cmd == "setstring") {
    // The value may be empty and may hold blanks inside: "setstring name a b" stores "a b" under
    // "name".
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
    // No frame is stepped here; follow it with wait-scene to go on once the scene is the active
    // one.
    SceneManager::LoadScene(rest);
  } else {
    return "unknown command '" + cmd + "'";
  }
  return {};
}

void ScenarioRunner::TapKey(KeyCode key) {
  auto& input = InputSystem::Install(engine_);
  input.KeyDown(key);
  // This frame runs with the key down. Without it press and release would both come before the
  // same step. The second frame lets the release be seen before the next command.
  Frames(1);
  input.KeyUp(key);
  Frames(1);
}

std::string ScenarioRunner::WaitUntil(const std::string& command, const std::string& args,
                                      const std::function<bool(const std::string&)>& reached) {
  // The first word alone is the target and what follows must be the limit: "wait-active Menu/Play
  // 5" waits for Menu/Play for up to 300 frames.
  auto [what, limitText] = SplitCommand(args);
  if (what.empty()) return command + " needs what to wait for";
  double limit = kWaitSeconds;
  // Written as !(limit > 0) so that NaN, which from_chars accepts, is refused too.
  if (!limitText.empty() && (!ParseNumber(limitText, limit) || !(limit > 0)))
    return command + " needs a limit in seconds above 0";
  const long long frames = static_cast<long long>(limit / kFrame + 0.5);
  // Tests once more than it steps, so the state after the last frame still counts, and a target
  // already reached costs no frame. The target is tested before the quit request, so reaching it
  // on the frame in which the game quits is a success.
  for (long long i = 0; i <= frames; ++i) {
    if (reached(what)) return {};
    if (engine_.quitRequested()) return "the game quit before '" + what + "' was reached";
    if (i < frames) engine_.Step(kFrame);
  }
  return "'" + what + "' was not reached in time";
}

// Steps no frame, so whatever the click sets off in later frames needs a frames or wait command to
// follow.
std::string ScenarioRunner::Click(const std::string& path) {
  GameObject* g = FindByPath(engine_, path);
  if (!g) return "no object at '" + path + "'";
  auto* button = g->GetComponent<Button>();
  if (!button) return "'" + path + "' is not a button";
  // A recorded race plays the click back before the same frame.
  if (auto* recorder = engine_.Get<replay::ReplayRecorder>()) recorder->ButtonClicked(path);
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
  // These members appear only when the object has the component, so a missing "text" differs from
  // an empty one.
  if (auto* t = g->GetComponent<Text>()) j["text"] = t->text;
  if (auto* im = g->GetComponent<Image>()) j["fill"] = im->fillAmount();
  if (auto* b = g->GetComponent<Button>()) j["interactable"] = b->interactable;
  out_ << Dump(j) << "\n";
  return {};
}

void ScenarioRunner::PrintFocused() {
  GameObject* nav = GameObject::Find("GamepadFocus");
  auto* focus = nav ? nav->GetComponent<GamepadNavigation>() : nullptr;
  std::string path;
  // Climbs from the focused object to its root and puts each name in front, "Play" then
  // "Menu/Play", which is the form FindByPath takes. With no navigation object or no focus the
  // loop does not run and the path is empty.
  for (GameObject* g = focus ? focus->focused() : nullptr; g;
       g = g->transform().parent() ? g->transform().parent()->gameObject() : nullptr)
    path = path.empty() ? g->name() : g->name() + "/" + path;
  out_ << nlohmann::json{{"focused", path}}.dump() << "\n";
}

void ScenarioRunner::PrintShared() {
  // Static members, read without looking up any object, so this works in whatever scene is active.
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
  out_ << Dump(nlohmann::json{{"scene", SceneManager::GetActiveScene().name}, {"tree", roots}}) << "\n";
}

void ScenarioRunner::PrintPref(const std::string& key) {
  // Keys and strings are shown escaped where they are not UTF-8.
  nlohmann::json j = {{"pref", Escaped(key, 0, false)}, {"exists", PlayerPrefs::HasKey(key)}};
  // The store is asked directly because its variant tells a string from an integer. Without a
  // store or an entry, neither member is printed. A further type added to the variant would make
  // std::get throw here.
  const PrefStore* store = engine_.Get<PrefStore>();
  if (const PrefStore::Value* v = store ? store->Find(key) : nullptr) {
    if (const auto* s = std::get_if<std::string>(v))
      j["string"] = Escaped(*s, 0, false);
    else
      j["int"] = std::get<std::int32_t>(*v);
  }
  out_ << Dump(j) << "\n";
}

// A plain, case-sensitive search, oldest line first. Empty text is found in every line, so "log"
// alone prints all that is kept.
void ScenarioRunner::PrintLog(const std::string& text) {
  nlohmann::json lines = nlohmann::json::array();
  for (auto& l : log_)
    if (l.find(text) != std::string::npos) lines.push_back(l);
  out_ << Dump(nlohmann::json{{"log", text}, {"lines", lines}}) << "\n";
}

}  // namespace vt::app
