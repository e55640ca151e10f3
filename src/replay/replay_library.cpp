/*
 * Keeps replays as files in one folder. Save packs a race once, writes those bytes under a fresh
 * recent name, trims the recent files, and then may write the same bytes again as the level's
 * best. Best reads through Load, so Save compares a new time only with a file that has passed
 * Decode. A failed write comes back as an empty path, a failed read as an empty optional.
 */
#include "replay/replay_library.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/data_file.h"

namespace vt::replay {

namespace {

constexpr const char* kRecentPrefix = "race-";
constexpr const char* kExtension = ".vtr";

// UTC keeps the names in time order whatever the machine's time zone; 0 seconds gives
// 19700101-000000.
std::string Stamp(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
  return buf;
}

}  // namespace

// Level 3 gives best-level-03.vtr. The name lacks the "race-" prefix, so DropOldest neither counts
// nor removes it.
std::filesystem::path ReplayLibrary::BestFile(int level) const {
  char name[32];
  std::snprintf(name, sizeof name, "best-level-%02d%s", level, kExtension);
  return folder_ / name;
}

std::optional<Replay> ReplayLibrary::Load(const std::filesystem::path& file, std::string* error) {
  std::string why;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = std::filesystem::exists(file, ec) ? "is not a regular file" : "does not exist";
    return std::nullopt;
  }
  std::optional<std::string> bytes = ReadDataFile(file, kMaxFileBytes, &why);
  if (!bytes) {
    if (error) *error = "cannot be read: " + why;
    return std::nullopt;
  }
  DecodeResult d = Decode(*bytes);
  // `error` is written only on a refusal; on success the caller's string keeps its old text.
  if (!d.replay && error) *error = d.error;
  return std::move(d.replay);
}

std::optional<Replay> ReplayLibrary::Best(int level) const {
  std::error_code ec;
  const std::filesystem::path file = BestFile(level);
  // A level without a best run yet is normal and stays silent; only a file that is there but
  // refused is logged.
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string why;
  std::optional<Replay> best = Load(file, &why);
  if (!best) Debug::LogWarning("replay " + file.string() + " " + why + "; the level has no best run to show");
  return best;
}

std::filesystem::path ReplayLibrary::Save(const Replay& replay) {
  const std::string bytes = Encode(replay);
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  std::string why;
  std::filesystem::path file;
  // written_ starts again at 0 in each library object, so the name may already be taken; counting
  // on until one is free keeps that file from being overwritten.
  do {
    file = folder_ / (kRecentPrefix + Stamp(replay.recordedAt) + "-" + std::to_string(++written_) + kExtension);
  } while (std::filesystem::exists(file, ec));
  if (bytes.empty() || !WriteDataFileAtomically(file, bytes, &why)) {
    Debug::LogWarning("replay not saved in " + folder_.string() + ": " + (bytes.empty() ? "it cannot be packed" : why));
    return {};
  }
  Debug::Log("replay saved: " + file.string() + " (" + std::to_string(bytes.size()) + " bytes)");
  DropOldest();

  if (replay.singlePlayer && replay.outcome == "complete" && replay.finishTime > 0) {
    std::optional<Replay> best = Best(replay.level);
    // A best that is unreadable or has no positive time gives way to the new run; an equal time
    // keeps the old one.
    if (!best || !(best->finishTime > 0) || replay.finishTime < best->finishTime) {
      if (WriteDataFileAtomically(BestFile(replay.level), bytes, &why))
        Debug::Log("replay kept as the best run of level " + std::to_string(replay.level));
      else
        Debug::LogWarning("best run of level " + std::to_string(replay.level) + " not saved: " + why);
    }
  }
  return file;
}

void ReplayLibrary::DropOldest() {
  std::vector<std::filesystem::path> recent;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kRecentPrefix, 0) == 0 && entry.path().extension() == kExtension) recent.push_back(entry.path());
  }
  if (recent.size() <= static_cast<size_t>(kRecentKept)) return;
  // The names sort by the time they were recorded; the counter breaks ties
  // within a second only in order of writing, so compare it as a number.
  auto key = [](const std::filesystem::path& p) {
    // race-19700101-000000-12 splits into race-19700101-000000 and 12, which then sorts after 9;
    // as text it would come before.
    std::string stem = p.stem().string();
    size_t dash = stem.rfind('-');
    return std::make_pair(stem.substr(0, dash), std::atoll(stem.c_str() + dash + 1));
  };
  std::sort(recent.begin(), recent.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  // With 23 recent files, i takes 0, 1 and 2, the three oldest.
  for (size_t i = 0; i + kRecentKept < recent.size(); ++i) std::filesystem::remove(recent[i], ec);
}

}  // namespace vt::replay
