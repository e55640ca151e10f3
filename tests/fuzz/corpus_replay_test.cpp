// Replays every file of the fuzz corpus (tests/fuzz/corpus/<kind>/) through
// the fuzz targets' own entry points, so the ordinary build checks what the
// fuzzers found or were seeded with. An entry point aborts on a fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_replay_file.h"

namespace vt::test {
namespace {

using Entry = void (*)(const uint8_t*, size_t);

void Replay(const char* kind, Entry entry) {
  const auto dir = std::filesystem::path(VT_FUZZ_CORPUS_DIR) / kind;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int files = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir)) {
    if (!f.is_regular_file()) continue;
    std::ifstream in(f.path(), std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(f.path().filename().string());
    entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++files;
  }
  EXPECT_GE(files, 3) << "the corpus of " << kind << " is there";
}

TEST(FuzzCorpusTest, TrackFiles) { Replay("track", fuzz::TrackFile); }
TEST(FuzzCorpusTest, VehicleTables) { Replay("vehicles", fuzz::VehicleTables); }
TEST(FuzzCorpusTest, SkyLooks) { Replay("skies", fuzz::SkyLooks); }
TEST(FuzzCorpusTest, CommonDocuments) { Replay("common", fuzz::CommonDocument); }
TEST(FuzzCorpusTest, CategoryDocuments) { Replay("category", fuzz::CategoryDocument); }
TEST(FuzzCorpusTest, MoreAppsLists) { Replay("more_apps", fuzz::MoreAppsList); }
TEST(FuzzCorpusTest, OwnershipDocuments) { Replay("ownership", fuzz::OwnershipDocument); }
TEST(FuzzCorpusTest, NotificationLists) { Replay("notifications", fuzz::NotificationList); }
TEST(FuzzCorpusTest, ReplayFiles) { Replay("replay", fuzz::ReplayFile); }

}  // namespace
}  // namespace vt::test
