/*
 * Converts video results to their names and back, ignoring letter case when parsing.
 */
#include "platform/adnet/video_result.h"

#include <cctype>
#include <string>

namespace vt {

const char* VideoResultName(VideoResult result) {
  switch (result) {
    case VideoResult::Finished:
      return "Finished";
    case VideoResult::Skipped:
      return "Skipped";
    case VideoResult::Failed:
      return "Failed";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Failed";
}

std::optional<VideoResult> ParseVideoResult(std::string_view name) {
  std::string lower;
  // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (VideoResult r : {VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed}) {
    std::string candidate = VideoResultName(r);
    for (char& c : candidate) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (candidate == lower) return r;
  }
  return std::nullopt;
}

}  // namespace vt
