// What the base declares about itself at class set-up, as the host recorded it.
#include "base_fixture.h"

using namespace basetest;

namespace {

void ExpectVector(const VECTOR3& got, const VECTOR3& want, const std::string& what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
  EXPECT_EQ(got.z, want.z) << what;
}

TEST_F(BaseTest, PhysicalParameters) {
  const sim::ClassCapsView& caps = W().ClassCaps(base_);
  EXPECT_EQ(caps.size, 1623);
  // The default crew aboard (74 kg and 55 kg) is part of the empty mass.
  EXPECT_EQ(caps.emptyMass, 1.5e12 + 74 + 55);
  EXPECT_EQ(caps.cw[0], 0.3);
  EXPECT_EQ(caps.cw[1], 0.3);
  EXPECT_EQ(caps.cw[2], 0.6);
  EXPECT_EQ(caps.cw[3], 0.9);
  EXPECT_EQ(caps.wingAspect, 0.7);
  EXPECT_EQ(caps.wingEffectiveness, 2.5);
  ExpectVector(caps.crossSections, {29135.87, 564320.83, 29280.31}, "cross sections");
  ExpectVector(caps.rotDrag, {0.6, 0.6, 0.35}, "rotation drag");
  // The host creates vessels with flight model 1: both moment scales are set.
  EXPECT_TRUE(caps.pitchMomentScaleSet);
  EXPECT_TRUE(caps.bankMomentScaleSet);
  EXPECT_EQ(caps.pitchMomentScale, 0.0001);
  EXPECT_EQ(caps.bankMomentScale, 0.0001);
  ExpectVector(caps.pmi, {61384.83, 147645.09, 86588.43}, "inertia");
  EXPECT_EQ(caps.trimScale, 0.05);
  EXPECT_EQ(caps.friction[0], 0.07);
  EXPECT_EQ(caps.friction[1], 0.4);
  ASSERT_TRUE(caps.touchdownSet);
  ExpectVector(caps.touchdown[0], {0, -21.146, 290}, "touchdown 1");
  ExpectVector(caps.touchdown[1], {-240, -21.146, -250}, "touchdown 2");
  ExpectVector(caps.touchdown[2], {240, -21.146, -250}, "touchdown 3");
  EXPECT_TRUE(caps.transponder);
  ASSERT_EQ(caps.meshes.size(), 1u);
  EXPECT_EQ(caps.meshes[0].name, "DUNEHOLD3.19");
  ExpectVector(caps.meshes[0].offset, {0, 0, 0}, "mesh offset");
  EXPECT_EQ(caps.meshes[0].visibilityMode, 0x13u);
  // The camera starts at view 0's offset with the host's default direction.
  const sim::CameraView camera = W().Camera(base_);
  ExpectVector(camera.offset, {15, 150, 42}, "camera offset");
  EXPECT_FALSE(camera.directionSet);
}

struct PadCase {
  const char* id;
  VECTOR3 created;
  VECTOR3 point;  // the pad point after the first frame
};

// Pad 2's attachment is created 1.98 m off its pad point.
const PadCase kPads[] = {
    {"1", {-11.08, -21.143, 578.06}, {-11.08, -21.143, 578.06}},
    {"2", {-681.83, -21.143, 69.81}, {-683.81, -21.143, 69.81}},
    {"3", {-678.7, -21.143, -280.51}, {-678.7, -21.143, -280.51}},
    {"4", {157.03, -21.143, -619.5}, {157.03, -21.143, -619.5}},
    {"5", {781.51, -21.143, 28.08}, {781.51, -21.143, 28.08}},
};

TEST_F(BaseTest, PadAttachmentsInPadOrderAndMovedOntoTheirPadsByTheFirstFrame) {
  const std::vector<AttachmentView> points = W().Attachments(base_);
  ASSERT_GE(points.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const AttachmentView& a = points[i];
    EXPECT_EQ(a.id, kPads[i].id);
    EXPECT_FALSE(a.toparent) << "the base is the parent";
    EXPECT_FALSE(a.loose);
    ExpectVector(a.pos, kPads[i].created, std::string("pad ") + kPads[i].id);
    ExpectVector(a.dir, {0, 1, 0}, "direction");
    ExpectVector(a.rot, {0, 0, 1}, "rotation");
  }
  Frame(0.1);
  for (int i = 0; i < 5; ++i) ExpectVector(Pad(i + 1).pos, kPads[i].point, kPads[i].id);
}

TEST_F(BaseTest, SevenBeaconsOnlyTheSelectedPadsLit) {
  const std::vector<const BEACONLIGHTSPEC*> beacons = W().Beacons(base_);
  ASSERT_EQ(beacons.size(), 7u);
  for (int n = 1; n <= 7; ++n) {
    const BEACONLIGHTSPEC* b = beacons[n - 1];
    EXPECT_EQ(b->shape, 2u);
    EXPECT_EQ(b->size, 3.0);
    EXPECT_EQ(b->falloff, 0.4);
    EXPECT_EQ(b->period, 0.8);
    EXPECT_EQ(b->duration, 0.3);
    EXPECT_NEAR(b->tofs, (7 - n) * 0.2, 1e-12) << "beacon " << n;
    ExpectVector(*b->col, {1, 1, 1}, "colour");
    EXPECT_EQ(b->active, n == 1) << "beacon " << n;
    // The pad beacons stand on their pad points from the start.
    if (n <= 5) ExpectVector(*b->pos, kPads[n - 1].point, "beacon " + std::to_string(n));
  }
}

}  // namespace
