// libcurl is opened on the first download: a missing library is an error a
// download reports, never a crash or a run that cannot start.
#include "platform/net/curl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace vt::net {
namespace {

TEST(CurlLibraryTest, OpensTheInstalledLibraryWithEveryCall) {
  std::string why;
  const CurlLibrary* lib = OpenCurlLibrary(kCurlLibraryName, &why);
  ASSERT_NE(lib, nullptr) << why;
  EXPECT_NE(lib->easy_setopt, nullptr);
  EXPECT_STREQ(lib->easy_strerror(CURLE_OK), "No error");
}

TEST(CurlLibraryTest, AMissingLibraryIsReported) {
  std::string why;
  EXPECT_EQ(OpenCurlLibrary("libvantorra-missing-download.so.0", &why), nullptr);
  EXPECT_NE(why.find("could not be loaded"), std::string::npos) << why;
  EXPECT_NE(why.find("libvantorra-missing-download.so.0"), std::string::npos) << why;
}

}  // namespace
}  // namespace vt::net
