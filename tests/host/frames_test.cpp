// Orientation angles, the vessel frames and free motion.
#include <cmath>

#include "host_fixture.h"

namespace {

// Matrix product a * b, reading each matrix as nine doubles in row order from m11, so element (i,
// j) is at 3 * i + j. For i = 1, j = 2 it sums p[3] * q[2] + p[4] * q[5] + p[5] * q[8] into o[5],
// which is m23.
MATRIX3 Product(const MATRIX3& a, const MATRIX3& b) {
  const double* p = &a.m11;
  const double* q = &b.m11;
  // Must start at zero, since the loop adds into it.
  MATRIX3 r{};
  double* o = &r.m11;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) o[3 * i + j] += p[3 * i + k] * q[3 * k + j];
  return r;
}

// R = Rx(a) Ry(b) Rz(c), written out from the factors.
MATRIX3 FromAngles(double a, double b, double c) {
  const MATRIX3 rx = _M(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
  const MATRIX3 ry = _M(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
  const MATRIX3 rz = _M(std::cos(c), -std::sin(c), 0, std::sin(c), std::cos(c), 0, 0, 0, 1);
  // For a column vector the rightmost factor acts first: the turn about z, then y, then x.
  return Product(rx, Product(ry, rz));
}

void ExpectSameMatrix(const MATRIX3& got, const MATRIX3& want, double tol) {
  const double* g = &got.m11;
  const double* w = &want.m11;
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(g[i], w[i], tol) << "element " << i;
}

// 17 significant digits bring a double back exactly from text, so writing the angles into a
// scenario line adds no error to the tight matrix checks. snprintf cuts off a line that would
// outgrow the buffer.
std::string Line(const char* key, double a, double b, double c) {
  char buf[128];
  std::snprintf(buf, sizeof(buf), "%s %.17g %.17g %.17g", key, a, b, c);
  return buf;
}

class FramesTest : public HostTest {};

TEST_F(FramesTest, AnglesGiveTheRotationAndComeBackExactlyEnough) {
  const double half = std::acos(0.0);
  // Two cases sit at b = plus and minus 90 degrees and the last about 1e-4 short of it. There
  // different a and c can give the same rotation, so the test compares matrices, not angles.
  const VECTOR3 cases[] = {{0, 0, 0},        {0.3, -1.2, 2.9},   {-3.0, 0.7, -0.1},
                           {1.0, half, 0.4}, {0.2, -half, -2.0}, {3.1, 1.5707, 1.0}};
  int n = 0;
  for (const VECTOR3& c : cases) {
    SCOPED_TRACE(n);
    OBJHANDLE h = Make("Turned" + std::to_string(n++), "Visitor", {Line("AROT", c.x, c.y, c.z)});
    ExpectSameMatrix(world.Rotation(h), FromAngles(c.x, c.y, c.z), 1e-14);
    VESSELSTATUS vs;
    Iface(h)->GetStatus(vs);
    ExpectSameMatrix(FromAngles(vs.arot.x, vs.arot.y, vs.arot.z), world.Rotation(h), 1e-12);
  }
}

// A rotation made by matrix products (as a module turning a vessel makes
// it) carries rounding in every element; near b = 90 degrees that must not
// throw the angles off.
TEST_F(FramesTest, RoundTripHoldsForProductMatricesNearTheBlindAngle) {
  const double half = std::acos(0.0);
  OBJHANDLE h = Make("Ship", "Visitor");
  for (double db : {0.0, 1e-15, -1e-13, 1e-10, 1e-7}) {
    SCOPED_TRACE(db);
    // The factors amount to a = 0.7, b = half + db, c = 0.2. At b = 90 degrees the matrix depends
    // on a + c alone, here 0.9. With db = -1e-13, the elements that tell a from c are scaled by
    // about 1e-13, so rounding of 1e-16 can shift a by about 0.001; c must shift the other way to
    // keep the sum.
    const MATRIX3 r = Product(FromAngles(0.4, 0.0, 0.0), FromAngles(0.3, half + db, 0.2));
    world.SetRotation(h, r);
    VESSELSTATUS vs;
    Iface(h)->GetStatus(vs);
    ExpectSameMatrix(FromAngles(vs.arot.x, vs.arot.y, vs.arot.z), r, 1e-12);
  }
}

TEST_F(FramesTest, LocalGlobalAndRelativeOnATurnedVessel) {
  // A quarter turn about y: local x points along global -z.
  const double half = std::acos(0.0);
  OBJHANDLE h = Make("Ship", "Visitor", {"RPOS 10 20 30", Line("AROT", 0, half, 0)});
  VESSEL* v = Iface(h);
  VECTOR3 g, l, rel, rot;
  v->Local2Global(_V(1, 2, 0), g);
  // The turn takes (1, 2, 0) to (0, 2, -1), and adding the position (10, 20, 30) gives (10, 22,
  // 29).
  ExpectNear(g, _V(10, 22, 29));
  v->Global2Local(g, l);
  ExpectNear(l, _V(1, 2, 0));
  v->Local2Rel(_V(1, 2, 0), rel);  // the body sits at the origin
  ExpectNear(rel, _V(10, 22, 29));
  v->GlobalRot(_V(1, 2, 0), rot);
  ExpectNear(rot, _V(0, 2, -1));
}

TEST_F(FramesTest, StatusCarriesTheStateAndRoundTripsThroughCreation) {
  OBJHANDLE h =
      Make("Ship", "Visitor",
           {"STATUS Free", "RPOS 1 2 3", "RVEL 4 5 6", "VROT 0.1 0.2 0.3", "AROT 0.5 0.6 0.7"});
  VESSELSTATUS vs;
  Iface(h)->GetStatus(vs);
  EXPECT_EQ(vs.status, 0);
  ExpectNear(vs.rpos, _V(1, 2, 3));
  ExpectNear(vs.rvel, _V(4, 5, 6));
  ExpectNear(vs.vrot, _V(0.1, 0.2, 0.3));
  // With b = 0.6, well away from 90 degrees, the angles themselves can be compared.
  ExpectNear(vs.arot, _V(0.5, 0.6, 0.7), 1e-12);
  EXPECT_EQ(vs.fuel, 1.0);
  EXPECT_NE(vs.rbody, nullptr);
  EXPECT_EQ(world.NameOf(vs.rbody), "Earth");

  OBJHANDLE copy = oapiCreateVessel("Copy", "Visitor", vs);
  ASSERT_NE(copy, nullptr);
  ExpectNear(world.GlobalPos(copy), _V(1, 2, 3));
  ExpectNear(world.GlobalVel(copy), _V(4, 5, 6));
  ExpectSameMatrix(world.Rotation(copy), world.Rotation(h), 1e-12);
  EXPECT_FALSE(world.Landed(copy));
}

TEST_F(FramesTest, FreeVesselsMoveAndLandedOnesStay) {
  OBJHANDLE flying = Make("Flying", "Visitor", {"STATUS Free", "RPOS 0 0 0", "RVEL 2 0 -1"});
  // The same velocity as Flying, so its status is what keeps it in place.
  OBJHANDLE parked = Make("Parked", "Visitor", {"STATUS Landed", "RPOS 5 0 0", "RVEL 2 0 -1"});
  world.Frame(0.25);
  world.Frame(0.5);
  // The two frames make 0.75 s: 2 * 0.75 = 1.5 on x and -0.75 on z.
  ExpectNear(world.GlobalPos(flying), _V(1.5, 0, -0.75));
  ExpectNear(world.GlobalPos(parked), _V(5, 0, 0));
  EXPECT_DOUBLE_EQ(world.SimTime(), 0.75);
  // The step is the length of the last frame, not the sum that SimTime gives.
  EXPECT_DOUBLE_EQ(oapiGetSimStep(), 0.5);
}

TEST_F(FramesTest, GroundContactFollowsLandedUntilSet) {
  OBJHANDLE h = Make("Ship", "Visitor", {"STATUS Landed"});
  VESSEL* v = Iface(h);
  EXPECT_TRUE(v->GroundContact());
  world.SetLanded(h, false);
  EXPECT_FALSE(v->GroundContact());
  // From here contact no longer follows the landed state: it reads true while the vessel is still
  // not landed.
  world.SetGroundContact(h, true);
  EXPECT_TRUE(v->GroundContact());
  world.SetHorizonAirspeed(h, _V(0, -3.5, 1));
  VECTOR3 air{};
  EXPECT_TRUE(v->GetHorizonAirspeedVector(air));
  ExpectNear(air, _V(0, -3.5, 1));
}

}  // namespace
