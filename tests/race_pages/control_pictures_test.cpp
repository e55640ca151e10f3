// The race controls' pictures are drawn when first read, not when made.
#include "race_pages/control_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vt::test {
namespace {

TEST(ControlPicturesTest, DrawnOnFirstReadAndTheSameEachTime) {
  std::vector<PicturePtr> all = control_pictures::SteeringWheels();
  for (auto& p : control_pictures::GasPedals()) all.push_back(p);
  for (auto& p : control_pictures::BrakePedals()) all.push_back(p);
  all.push_back(control_pictures::Star());
  for (const PicturePtr& p : all) {
    ASSERT_GT(p->width, 0) << p->name;
    EXPECT_TRUE(p->rgba.empty()) << p->name << " is drawn before anything reads it";
    const std::vector<uint8_t>& px = p->Pixels();
    ASSERT_EQ(px.size(), static_cast<size_t>(p->width) * p->height * 4) << p->name;
    // Something opaque and something clear: a shape, not a filled square.
    size_t opaque = 0;
    for (size_t i = 3; i < px.size(); i += 4) opaque += px[i] == 255;
    EXPECT_GT(opaque, 0u) << p->name;
    EXPECT_LT(opaque, px.size() / 4) << p->name;
  }
  // Made again, a picture comes out pixel for pixel the same.
  EXPECT_EQ(control_pictures::SteeringWheel(4)->Pixels(), all[3]->Pixels());
  EXPECT_NE(control_pictures::SteeringWheel(5)->Pixels(), all[3]->Pixels());
}

}  // namespace
}  // namespace vt::test
