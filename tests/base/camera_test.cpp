// Key V steps through the eight camera views in a ring.
#include "base_fixture.h"

using namespace basetest;

namespace {

struct View {
  VECTOR3 offset;
  VECTOR3 direction;
};

// Views 1 to 5 over pads 1 to 5, 6 over the sixth pad site, 7 the cargo bay.
const View kViews[8] = {
    {{15, 150, 42}, {0, 0, 1}},          {{-11.08, -12, 578.06}, {0, 0, 1}},
    {{-683.81, -12, 69.81}, {1, 0, 0}},  {{-678.7, -12, -280.51}, {1, 0, 0}},
    {{157.03, -12, -619.5}, {-1, 0, 0}}, {{781.51, -12, 28.08}, {-1, 0, 0}},
    {{-15, -12, 845}, {1, 0, 0}},        {{-10, -15, 727}, {0, 0, 1}},
};

TEST_F(BaseTest, CameraRing) {
  for (int press = 1; press <= 9; ++press) {
    EXPECT_EQ(Key(OAPI_KEY_V), 1);
    const View& want = kViews[press % 8];
    const sim::CameraView cam = W().Camera(base_);
    EXPECT_TRUE(cam.directionSet);
    EXPECT_EQ(cam.offset.x, want.offset.x) << "press " << press;
    EXPECT_EQ(cam.offset.y, want.offset.y) << "press " << press;
    EXPECT_EQ(cam.offset.z, want.offset.z) << "press " << press;
    EXPECT_EQ(cam.direction.x, want.direction.x) << "press " << press;
    EXPECT_EQ(cam.direction.y, want.direction.y) << "press " << press;
    EXPECT_EQ(cam.direction.z, want.direction.z) << "press " << press;
  }
}

// The pad views stand 9.143 m above a lowered pad's point.
TEST_F(BaseTest, PadViewsStandAboveTheirPads) {
  Frame(0.1);
  for (int pad = 1; pad <= 5; ++pad) {
    Key(OAPI_KEY_V);
    const sim::CameraView cam = W().Camera(base_);
    const AttachmentView point = Pad(pad);
    EXPECT_EQ(cam.offset.x, point.pos.x) << "pad " << pad;
    EXPECT_EQ(cam.offset.z, point.pos.z) << "pad " << pad;
    EXPECT_NEAR(cam.offset.y - point.pos.y, 9.143, 1e-9) << "pad " << pad;
  }
}

}  // namespace
