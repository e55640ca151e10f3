/*
 * Turns a recorded race into a compact byte string and back. Encode writes the body with Writer,
 * compresses it with zlib and puts a header with sizes and a checksum in front. Decode checks the
 * header, unpacks the body and reads it with Reader, whose exceptions it turns into a refusal with
 * a reason. WriteBody and ReadBody must list the same fields in the same order, as the body holds
 * no field names or tags. Store and Restore convert poses between floating point and the whole
 * numbers kept in the body.
 */
#include "replay/replay_format.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/core/random.h"

namespace vt::replay {

namespace {

// Magic, format version, packed size, unpacked size and checksum: 18 bytes, with the numbers
// starting at offsets 4, 6, 10 and 14.
constexpr size_t kHeaderBytes = 4 + 2 + 4 + 4 + 4;
constexpr size_t kMaxStringBytes = 64u << 10;
constexpr size_t kMaxTextEventBytes = 1024;
// Positions past this many metres from the origin are not a track's.
constexpr double kMaxCoordinate = 1e6;

// Tells which optional parts follow a frame's flag byte. The values are part of the file format,
// so changing one changes the meaning of files already written. kAppPauseOn counts only together
// with kAppPause.
enum FrameFlag : uint8_t {
  kNewDt = 1,
  kInput = 2,
  kAppPause = 4,
  kAppPauseOn = 8,
  kWindowSize = 16,
  kVideoSkipped = 32,
  kClicks = 64,
};

enum HeaderFlag : uint8_t { kSinglePlayer = 1, kAutopilot = 2, kWindowed = 4, kVideoReady = 8 };

class Writer {
 public:
  std::string bytes;
  void U8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
  // Writes seven bits a byte, lowest first, with the high bit set on each byte but the last. 300
  // becomes 0xAC 0x02, and a value below 128 takes one byte.
  void Var(uint64_t v) {
    while (v >= 0x80) {
      U8(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    U8(static_cast<uint8_t>(v));
  }
  // Folds the sign into the lowest bit so that small negative numbers stay short too: 0, -1, 1, -2
  // become 0, 1, 2, 3. Without it -1 would take ten bytes.
  void Signed(int64_t v) { Var((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  // Writes the lowest byte first whatever the machine's own byte order.
  void Fixed(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Keeps the exact bits, so a frame's time reads back as the very same float.
  void F32(float f) { Fixed(std::bit_cast<uint32_t>(f), 4); }
  void F64(double d) { Fixed(std::bit_cast<uint64_t>(d), 8); }
  void Str(std::string_view s) {
    Var(s.size());
    bytes.append(s);
  }
};

// Reads the body; any overrun or value out of its range throws, with what was wrong.
class Reader {
 public:
  explicit Reader(std::string_view b) : b_(b) {}
  [[noreturn]] static void Fail(const std::string& what) { throw std::runtime_error(what); }
  uint8_t U8() {
    if (at_ >= b_.size()) Fail("it ends early");
    return static_cast<uint8_t>(b_[at_++]);
  }
  // Takes at most ten bytes, enough for 64 bits at seven a byte; a tenth byte that still asks for
  // more fails.
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t c = U8();
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    Fail("a number is too long");
  }
  // Tests a count before its caller reserves memory or loops by it.
  uint64_t Count(uint64_t max, const char* what) {
    uint64_t n = Var();
    if (n > max) Fail(std::string("it holds too many ") + what);
    return n;
  }
  int64_t Signed() {
    uint64_t u = Var();
    // Undoes Writer::Signed: 3 gives 1 ^ -1, which is -2.
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  int64_t SignedIn(int64_t lo, int64_t hi, const char* what) {
    int64_t v = Signed();
    if (v < lo || v > hi) Fail(std::string(what) + " is out of range");
    return v;
  }
  uint64_t Fixed(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(U8()) << (8 * i);
    return v;
  }
  float F32(float lo, float hi, const char* what) {
    float f = std::bit_cast<float>(static_cast<uint32_t>(Fixed(4)));
    // NaN compares false with both limits, so it needs the isfinite test to be refused.
    if (!std::isfinite(f) || f < lo || f > hi) Fail(std::string(what) + " is out of range");
    return f;
  }
  double F64() {
    double d = std::bit_cast<double>(Fixed(8));
    if (!std::isfinite(d)) Fail("a time is not a number");
    return d;
  }
  std::string Str(size_t max, const char* what) {
    uint64_t n = Var();
    // Compares with the bytes left instead of adding n to at_, because a huge n could wrap the sum
    // round. at_ never passes the size, so the subtraction cannot wrap.
    if (n > max || n > b_.size() - at_) Fail(std::string(what) + " is too long");
    std::string s(b_.substr(at_, n));
    at_ += n;
    return s;
  }
  bool done() const { return at_ == b_.size(); }

 private:
  std::string_view b_;
  size_t at_ = 0;
};

using Kind = InputEvent::Kind;

// These three tests decide which fields an event of each kind has in the file. WriteEvent and
// ReadEvent both go by them, so a change here changes the format. TouchCancel, for one, has a code
// but no position.
bool HasCode(Kind k) {
  return k == Kind::Key || k == Kind::Mouse || k == Kind::PadConnected || k == Kind::PadButton ||
         k == Kind::TouchBegin || k == Kind::TouchMove || k == Kind::TouchEnd || k == Kind::TouchCancel ||
         k == Kind::PadAxis;
}
bool HasPress(Kind k) { return k == Kind::Key || k == Kind::Mouse || k == Kind::PadConnected || k == Kind::PadButton; }
bool HasPos(Kind k) {
  return k == Kind::Move || k == Kind::Wheel || k == Kind::TouchBegin || k == Kind::TouchMove || k == Kind::TouchEnd;
}

void WriteEvent(Writer& w, const InputEvent& e) {
  w.U8(static_cast<uint8_t>(e.kind));
  if (HasCode(e.kind)) w.Signed(e.code);
  if (HasPress(e.kind)) w.U8(e.press ? 1 : 0);
  if (HasPos(e.kind)) {
    w.F32(e.pos.x);
    w.F32(e.pos.y);
  }
  if (e.kind == Kind::PadAxis) w.F32(e.value);
  if (e.kind == Kind::Text) w.Str(e.text);
}

InputEvent ReadEvent(Reader& r) {
  InputEvent e;
  uint8_t kind = r.U8();
  // Tested before the cast, so that no value outside the enum goes further.
  if (kind >= InputEvent::kKindCount) Reader::Fail("an input event is of no known kind");
  e.kind = static_cast<Kind>(kind);
  if (HasCode(e.kind)) {
    // The highest code depends on the kind: keys, mouse buttons, pad buttons and axes end at their
    // own last entry, while touches and pad connections may go up to 1 << 20.
    int64_t max = e.kind == Kind::Key         ? static_cast<int64_t>(KeyCode::Count) - 1
                  : e.kind == Kind::Mouse     ? kMouseButtonCount - 1
                  : e.kind == Kind::PadButton ? static_cast<int64_t>(GamepadButton::Count) - 1
                  : e.kind == Kind::PadAxis   ? static_cast<int64_t>(GamepadAxis::Count) - 1
                                              : 1 << 20;
    // Key codes start at 1 here; the other kinds start at 0.
    e.code = static_cast<int>(r.SignedIn(e.kind == Kind::Key ? 1 : 0, max, "an input event's key or button"));
  }
  if (HasPress(e.kind)) {
    uint8_t p = r.U8();
    if (p > 1) Reader::Fail("an input event's press is not a yes or no");
    e.press = p == 1;
  }
  if (HasPos(e.kind)) {
    e.pos.x = r.F32(-1e5f, 1e5f, "a pointer position");
    e.pos.y = r.F32(-1e5f, 1e5f, "a pointer position");
  }
  if (e.kind == Kind::PadAxis) e.value = r.F32(-1, 1, "a gamepad axis");
  if (e.kind == Kind::Text) e.text = r.Str(kMaxTextEventBytes, "typed text");
  return e;
}

// Writes the fields with no checks of its own; the limits are enforced in ReadBody, so a new field
// needs its line in both, at the same place.
void WriteBody(Writer& w, const Replay& rp) {
  w.Str(rp.gameVersion);
  w.Signed(rp.recordedAt);
  w.U8(static_cast<uint8_t>((rp.singlePlayer ? kSinglePlayer : 0) | (rp.autopilot ? kAutopilot : 0) |
                            (rp.windowed ? kWindowed : 0) | (rp.videoReady ? kVideoReady : 0)));
  w.Var(static_cast<uint64_t>(rp.level));
  w.Var(static_cast<uint64_t>(rp.stake));
  w.Var(static_cast<uint64_t>(rp.steerIndex));
  w.U8(static_cast<uint8_t>(rp.videoResult));
  w.F32(rp.videoDuration);
  w.F32(rp.windowSize.x);
  w.F32(rp.windowSize.y);
  w.Str(rp.randomState);
  w.Var(rp.prefs.size());
  for (const PrefValue& p : rp.prefs) {
    w.Str(p.key);
    w.U8(static_cast<uint8_t>(p.kind));
    if (p.kind == PrefValue::Kind::Int) w.Signed(p.number);
    if (p.kind == PrefValue::Kind::String) w.Str(p.text);
  }
  w.Str(rp.outcome);
  w.F64(rp.finishTime);

  w.Var(rp.frames.size());
  // A frame's time is written only when it differs from the one before. ReadBody accepts times
  // from 0 to 1, so -1 matches none of them and the first frame carries its time. A later frame
  // with the same time and nothing else to tell takes a single byte.
  float dt = -1;
  for (const Frame& f : rp.frames) {
    uint8_t flags = (f.dt != dt ? kNewDt : 0) | (f.input.empty() ? 0 : kInput) |
                    (f.appPaused ? kAppPause | (*f.appPaused ? kAppPauseOn : 0) : 0) |
                    (f.windowSize ? kWindowSize : 0) | (f.videoSkipped ? kVideoSkipped : 0) |
                    (f.clicks.empty() ? 0 : kClicks);
    w.U8(flags);
    // Also remembers the time written, for the comparison with the next frame.
    if (flags & kNewDt) w.F32(dt = f.dt);
    if (flags & kWindowSize) {
      w.F32(f.windowSize->x);
      w.F32(f.windowSize->y);
    }
    if (flags & kInput) {
      w.Var(f.input.size());
      for (const InputEvent& e : f.input) WriteEvent(w, e);
    }
    if (flags & kClicks) {
      w.Var(f.clicks.size());
      for (const std::string& c : f.clicks) w.Str(c);
    }
  }

  // Poses as differences from the one before: small numbers, a byte or two each.
  w.Var(rp.poses.size());
  // The first pose is written as its difference from an empty StoredPose, the same start that
  // ReadBody uses.
  StoredPose prev{};
  for (const StoredPose& p : rp.poses) {
    w.Signed(p.t - prev.t);
    // Widened before subtracting, since the difference of two 32-bit positions may not fit in 32
    // bits.
    for (int i = 0; i < 3; ++i) w.Signed(static_cast<int64_t>(p.p[i]) - prev.p[i]);
    for (int i = 0; i < 4; ++i) w.Signed(static_cast<int64_t>(p.q[i]) - prev.q[i]);
    prev = p;
  }
}

// Reads what WriteBody wrote and throws at the first value that is out of place, so a Replay comes
// back whole or not at all.
Replay ReadBody(Reader& r) {
  Replay rp;
  rp.gameVersion = r.Str(64, "the game version");
  // Tested before the remaining fields, so a run from another game version is refused for that
  // reason and not for some later field.
  if (rp.gameVersion != GameVersion()) {
    // Quoted from the file: only what prints plainly.
    std::string shown;
    for (char c : rp.gameVersion) shown += c >= 0x20 && c < 0x7f ? c : '?';
    // Decode recognises this message by its opening words, "was recorded by", and the two must
    // change together.
    Reader::Fail("was recorded by vantorra " + shown + ", and this is vantorra " + GameVersion() +
                 ", whose races need not play the same");
  }
  rp.recordedAt = r.Signed();
  uint8_t flags = r.U8();
  // A bit with no meaning here is refused, not ignored.
  if (flags & ~(kSinglePlayer | kAutopilot | kWindowed | kVideoReady)) Reader::Fail("its race flags are unknown");
  rp.singlePlayer = flags & kSinglePlayer;
  rp.autopilot = flags & kAutopilot;
  rp.windowed = flags & kWindowed;
  rp.videoReady = flags & kVideoReady;
  rp.level = static_cast<int>(r.Count(15, "levels"));
  if (rp.level < 1) Reader::Fail("its level is out of range");
  // Count keeps the number small enough for an int; the next line then allows just the three
  // stakes.
  rp.stake = static_cast<int>(r.Count(2500, "coins of stake"));
  if (rp.stake != 500 && rp.stake != 1000 && rp.stake != 2500) Reader::Fail("its stake is not one of the game's");
  // Leaves 0 to 2, and the next line takes out 1, so the modes accepted are 0 and 2.
  rp.steerIndex = static_cast<int>(r.Count(2, "steering modes"));
  if (rp.steerIndex == 1) Reader::Fail("its steering mode is not one of the game's");
  uint8_t result = r.U8();
  if (result > static_cast<uint8_t>(VideoResult::Failed)) Reader::Fail("its video result is unknown");
  rp.videoResult = static_cast<VideoResult>(result);
  rp.videoDuration = r.F32(0, 3600, "the video length");
  rp.windowSize.x = r.F32(1, 16384, "the window size");
  rp.windowSize.y = r.F32(1, 16384, "the window size");
  rp.randomState = r.Str(kMaxStringBytes, "the random state");
  // Loaded into a temporary generator purely as a test; the replay keeps the text itself.
  if (!RandomGenerator().LoadState(rp.randomState)) Reader::Fail("its random state is not one");
  const uint64_t prefs = r.Count(kMaxPrefs, "preferences");
  for (uint64_t i = 0; i < prefs; ++i) {
    PrefValue p;
    p.key = r.Str(64, "a preference key");
    uint8_t kind = r.U8();
    if (kind > static_cast<uint8_t>(PrefValue::Kind::String)) Reader::Fail("a preference is of no known kind");
    p.kind = static_cast<PrefValue::Kind>(kind);
    // A preference that is neither Int nor String has just its key and kind in the file.
    if (p.kind == PrefValue::Kind::Int)
      p.number = static_cast<int32_t>(r.SignedIn(INT32_MIN, INT32_MAX, "a preference"));
    if (p.kind == PrefValue::Kind::String) p.text = r.Str(kMaxStringBytes, "a preference");
    rp.prefs.push_back(std::move(p));
  }
  rp.outcome = r.Str(16, "the outcome");
  if (rp.outcome != "complete" && rp.outcome != "fail" && rp.outcome != "none") Reader::Fail("its outcome is unknown");
  rp.finishTime = r.F64();

  const uint64_t frames = r.Count(kMaxFrames, "frames");
  rp.frames.reserve(frames);
  float dt = -1;
  for (uint64_t i = 0; i < frames; ++i) {
    Frame f;
    uint8_t fl = r.U8();
    if (fl & ~(kNewDt | kInput | kAppPause | kAppPauseOn | kWindowSize | kVideoSkipped | kClicks))
      Reader::Fail("a frame's flags are unknown");
    if (fl & kNewDt) dt = r.F32(0, 1, "a frame's time");
    // dt is still -1 if the first frame brought no time, as there is no earlier one to repeat.
    if (dt < 0) Reader::Fail("the first frame has no time");
    f.dt = dt;
    // Leaves appPaused unset when the frame had no pause change, which is different from a change
    // to false.
    if (fl & kAppPause) f.appPaused = (fl & kAppPauseOn) != 0;
    f.videoSkipped = fl & kVideoSkipped;
    if (fl & kWindowSize) {
      float w = r.F32(1, 16384, "the window size");
      f.windowSize = Vec2{w, r.F32(1, 16384, "the window size")};
    }
    if (fl & kInput) {
      const uint64_t n = r.Count(kMaxEventsPerFrame, "input events in a frame");
      // Events are read back in the order they were written, which is the order they have within
      // the frame.
      for (uint64_t k = 0; k < n; ++k) f.input.push_back(ReadEvent(r));
    }
    if (fl & kClicks) {
      const uint64_t n = r.Count(kMaxClicksPerFrame, "clicks in a frame");
      for (uint64_t k = 0; k < n; ++k) f.clicks.push_back(r.Str(256, "a button's path"));
    }
    rp.frames.push_back(std::move(f));
  }

  const uint64_t poses = r.Count(kMaxPoses, "poses");
  StoredPose prev{};
  for (uint64_t i = 0; i < poses; ++i) {
    StoredPose p;
    // A step in time cannot be negative, so the poses come out in time order, as the search in
    // GhostBus::PoseAt needs. Times are in microseconds: a step may be up to one hour, and the
    // total up to ten.
    p.t = prev.t + r.SignedIn(0, 3'600'000'000, "a pose's time");
    if (p.t > 36'000'000'000) Reader::Fail("a pose's time is out of range");
    for (int k = 0; k < 3; ++k) {
      // Positions are in millimetres. A step may span the whole range, from -1,000,000,000 to
      // 1,000,000,000, so the sum is made in 64 bits and tested before it is narrowed to 32.
      int64_t v = prev.p[k] + r.SignedIn(-2 * kMaxCoordinate * 1000, 2 * kMaxCoordinate * 1000, "a pose");
      if (v < -kMaxCoordinate * 1000 || v > kMaxCoordinate * 1000) Reader::Fail("a pose is off every track");
      p.p[k] = static_cast<int32_t>(v);
    }
    for (int k = 0; k < 4; ++k) {
      // 65534 is the distance from -32767 to 32767, the largest step between two valid parts.
      int64_t v = prev.q[k] + r.SignedIn(-65534, 65534, "a pose's rotation");
      if (v < -32767 || v > 32767) Reader::Fail("a pose's rotation is out of range");
      p.q[k] = static_cast<int16_t>(v);
    }
    rp.poses.push_back(p);
    prev = p;
  }
  // Bytes left over mean the body does not match this layout, even if each field passed.
  if (!r.done()) Reader::Fail("it has bytes after its end");
  return rp;
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}
// Does not test the length itself: Decode makes sure of a whole header before calling it.
uint32_t Get32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // Goes through uint8_t first, because a signed char of 0x80 or more would otherwise spread its
  // sign over the higher bytes.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

std::string GameVersion() { return VT_VERSION; }

// Rounds to microseconds, millimetres and steps of 1/32767, so a position of 12.3456 m is kept as
// 12346. Positions are clamped to the range that ReadBody accepts.
StoredPose Store(const Pose& pose) {
  StoredPose s;
  s.t = std::llround(pose.t * 1e6);
  for (int i = 0; i < 3; ++i)
    s.p[i] = static_cast<int32_t>(std::clamp(std::llround(static_cast<double>(pose.position[i]) * 1000),
                                             -static_cast<long long>(kMaxCoordinate * 1000),
                                             static_cast<long long>(kMaxCoordinate * 1000)));
  Quat q = glm::normalize(pose.rotation);
  // q and -q are the same rotation. Choosing the one whose w is not negative avoids most sign
  // flips between neighbouring poses, which would make their differences large.
  if (q.w < 0) q = -q;
  const float c[4] = {q.w, q.x, q.y, q.z};
  // The parts are stored as w, x, y, z, the order Restore hands them to Quat. A part of 0.7071
  // becomes 23170.
  for (int i = 0; i < 4; ++i) s.q[i] = static_cast<int16_t>(std::lround(std::clamp(c[i], -1.f, 1.f) * 32767));
  return s;
}

Pose Restore(const StoredPose& s) {
  Pose p;
  p.t = static_cast<double>(s.t) / 1e6;
  for (int i = 0; i < 3; ++i) p.position[i] = static_cast<float>(s.p[i] / 1000.0);
  Quat q(s.q[0] / 32767.f, s.q[1] / 32767.f, s.q[2] / 32767.f, s.q[3] / 32767.f);
  float len = glm::length(q);
  // Rounding leaves the length slightly off 1, so it is normalised again. Four zeros pass
  // ReadBody's ranges, and they give the identity rotation instead of a division by zero.
  p.rotation = len > 1e-3f ? q / len : Quat(1, 0, 0, 0);
  return p;
}

// Returns an empty string when zlib fails.
std::string Encode(const Replay& replay) {
  Writer w;
  WriteBody(w, replay);
  // The largest size the packed data can need; compress2 replaces it with the size really used,
  // and the string is then cut to that.
  uLongf packedSize = compressBound(static_cast<uLong>(w.bytes.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(w.bytes.data()),
                static_cast<uLong>(w.bytes.size()), Z_BEST_COMPRESSION) != Z_OK)
    return {};
  packed.resize(packedSize);
  std::string out(kMagic, sizeof kMagic);
  out.push_back(static_cast<char>(kFormatVersion & 0xff));
  out.push_back(static_cast<char>(kFormatVersion >> 8));
  Put32(out, static_cast<uint32_t>(packed.size()));
  Put32(out, static_cast<uint32_t>(w.bytes.size()));
  // Taken over the packed bytes, so that Decode can test them before it unpacks anything.
  Put32(out, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size()))));
  return out + packed;
}

// The tests run from cheap to costly, and later ones lean on earlier ones: the length test comes
// before any header field is read, and the checksum before unpacking. Each reason is worded to
// follow the name of the file.
DecodeResult Decode(std::string_view bytes) {
  auto refuse = [](std::string why) { return DecodeResult{std::nullopt, std::move(why)}; };
  if (bytes.size() > kMaxFileBytes)
    return refuse("is larger than a replay can be (" + std::to_string(kMaxFileBytes) + " bytes)");
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return refuse("is not a vantorra replay");
  const unsigned version = static_cast<uint8_t>(bytes[4]) | static_cast<unsigned>(static_cast<uint8_t>(bytes[5])) << 8;
  if (version != kFormatVersion)
    return refuse("is a replay of format version " + std::to_string(version) + ", and this game reads version " +
                  std::to_string(kFormatVersion) + " only");
  const uint32_t packedSize = Get32(bytes, 6), rawSize = Get32(bytes, 10), crc = Get32(bytes, 14);
  // The sizes must agree exactly. The subtraction cannot wrap, as at least a whole header is known
  // to be there.
  if (packedSize != bytes.size() - kHeaderBytes) return refuse("is damaged: it is cut short or has bytes added");
  std::string_view packed = bytes.substr(kHeaderBytes);
  if (crc32(0, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uInt>(packed.size())) != crc)
    return refuse("is damaged: its checksum does not match");
  // The claimed size is tested before that much memory is set aside.
  if (rawSize > kMaxBodyBytes) return refuse("is damaged: it claims more than a replay can hold");
  std::string raw(rawSize, '\0');
  // Goes in as the room available and comes back as the bytes unpacked, which must equal the
  // header's size.
  uLongf got = rawSize;
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got, reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      got != rawSize)
    return refuse("is damaged: it does not unpack");
  try {
    // The reader only views raw, which lives until ReadBody has copied its strings out.
    Reader r(raw);
    return {ReadBody(r), {}};
  } catch (const std::exception& e) {
    // A run from another game version is not damaged, so its message goes out as it is; the others
    // get the prefix.
    return refuse(std::string(e.what()).rfind("was recorded by", 0) == 0 ? e.what()
                                                                         : std::string("is damaged: ") + e.what());
  }
}

}  // namespace vt::replay
