// Attachments: a child hangs by its point on a parent's point, follows it
// every frame and is released with a push along the parent point.
#include <cmath>

#include "host_fixture.h"

namespace {

// Every test begins with Base and Ship apart: SetUp adds the parent-side point `pad` to Base and
// takes the child-side point `hook` from Ship's ATTACH line, and the tests hand both to
// AttachChild. Once a test deletes a vessel, its interface and points must no longer be used.
class AttachmentTest : public HostTest {
 protected:
  void SetUp() override {
    // A turned parent with one parent-side point facing up, 10 m out on x.
    base = Make("Base", "Visitor", {"STATUS Landed", "RPOS 100 -5 40", "AROT 0 0.5 0"});
    // Ship starts far from Base with its point 2 m below its origin, so finding the two points
    // together shows that the attach moved it.
    ship = Make("Ship", "Visitor", {"STATUS Landed", "RPOS 0 0 900", "ATTACH APR1 0 -2 0"});
    pv = Iface(base);
    cv = Iface(ship);
    pad = pv->CreateAttachment(false, _V(10, 0, 0), _V(0, 1, 0), _V(0, 0, 1), "P1");
    hook = cv->GetAttachmentHandle(true, 0);
    ASSERT_NE(hook, nullptr);
  }

  VECTOR3 Global(VESSEL* v, const VECTOR3& local) {
    VECTOR3 g;
    v->Local2Global(local, g);
    return g;
  }
  // Turns without adding the vessel's position, as comparing directions needs.
  VECTOR3 Turned(VESSEL* v, const VECTOR3& local) {
    VECTOR3 g;
    v->GlobalRot(local, g);
    return g;
  }

  OBJHANDLE base = nullptr, ship = nullptr;
  VESSEL *pv = nullptr, *cv = nullptr;
  ATTACHMENTHANDLE pad = nullptr, hook = nullptr;
};

TEST_F(AttachmentTest, ChildIsPlacedOnThePointUprightAndHeldOnBothSides) {
  ASSERT_TRUE(pv->AttachChild(ship, pad, hook));
  // Base's turn of 0.5 about y takes (10, 0, 0) to about (8.78, 0, -4.79), so both points should
  // lie near (108.78, -5, 35.21).
  ExpectNear(Global(cv, _V(0, -2, 0)), Global(pv, _V(10, 0, 0)));
  // Child's point direction opposite to the pad's, rotation vectors parallel.
  ExpectNear(Turned(cv, _V(0, -1, 0)), Turned(pv, _V(0, -1, 0)));
  // The point direction alone would leave Ship free to spin about the pad's up; this second vector
  // settles the whole rotation.
  ExpectNear(Turned(cv, _V(0, 0, 1)), Turned(pv, _V(0, 0, 1)));
  EXPECT_EQ(pv->GetAttachmentStatus(pad), ship);
  EXPECT_EQ(cv->GetAttachmentStatus(hook), base);
  EXPECT_STREQ(cv->GetAttachmentId(hook), "APR1");
}

TEST_F(AttachmentTest, ChildFollowsThePointAndTheParentEveryFrame) {
  ASSERT_TRUE(pv->AttachChild(ship, pad, hook));
  // Point and parent both move after the attach and nothing here touches Ship, so it is the frame
  // that has to bring it along.
  pv->SetAttachmentParams(pad, _V(10, 17, 0), _V(0, 1, 0), _V(0, 0, 1));
  world.SetGlobalPos(base, _V(-50, 0, 0));
  world.Frame(0.1);
  ExpectNear(Global(cv, _V(0, -2, 0)), Global(pv, _V(10, 17, 0)));
}

TEST_F(AttachmentTest, ReleaseGivesParentVelocityPlusPushAlongThePoint) {
  // The parent turned 90 degrees about x: its point's up is global +z.
  world.SetRotation(base, _M(1, 0, 0, 0, 0, -1, 0, 1, 0));
  world.SetGlobalVel(base, _V(1, 0, 0));
  ASSERT_TRUE(pv->AttachChild(ship, pad, hook));
  ASSERT_TRUE(pv->DetachChild(pad, 2.2));
  // The 1 on x is Base's velocity and the 2.2 on z is the push turned by Base's rotation; a push
  // left in Base's own axes would give (1, 2.2, 0).
  ExpectNear(world.GlobalVel(ship), _V(1, 0, 2.2));
  EXPECT_FALSE(world.Landed(ship));
  EXPECT_EQ(pv->GetAttachmentStatus(pad), nullptr);
  EXPECT_EQ(cv->GetAttachmentStatus(hook), nullptr);
  const VECTOR3 before = world.GlobalPos(ship);
  world.Frame(0.5);
  ExpectNear(world.GlobalPos(ship), _V(before.x + 0.5, before.y, before.z + 1.1));
  EXPECT_FALSE(pv->DetachChild(pad, 2.2)) << "an empty point releases nothing";
}

TEST_F(AttachmentTest, RefusedAttachesChangeNothing) {
  OBJHANDLE third = Make("Third", "Visitor", {"RPOS 0 0 -900", "ATTACH APR9 0 -1 0"});
  VESSEL* tv = Iface(third);
  ATTACHMENTHANDLE thirdHook = tv->GetAttachmentHandle(true, 0);
  ATTACHMENTHANDLE shipTop =
      cv->CreateAttachment(false, _V(0, 5, 0), _V(0, 1, 0), _V(0, 0, 1), "TOP");
  // A second free point on Base, so that the later refusal for pad2 comes from Ship being held
  // already and not from a full point.
  ATTACHMENTHANDLE pad2 =
      pv->CreateAttachment(false, _V(-10, 0, 0), _V(0, 1, 0), _V(0, 0, 1), "P2");

  EXPECT_FALSE(pv->AttachChild(ship, hook, hook)) << "not a parent-side point of the parent";
  EXPECT_FALSE(pv->AttachChild(ship, pad, shipTop)) << "not a child-side point of the child";
  EXPECT_FALSE(pv->AttachChild(ship, pad, thirdHook)) << "a point of another vessel";
  EXPECT_FALSE(pv->AttachChild(base, pad, hook)) << "the parent itself";
  EXPECT_FALSE(pv->AttachChild(nullptr, pad, hook));
  EXPECT_EQ(pv->GetAttachmentStatus(pad), nullptr);

  ASSERT_TRUE(pv->AttachChild(ship, pad, hook));
  EXPECT_FALSE(pv->AttachChild(third, pad, thirdHook)) << "the point already holds a vessel";
  EXPECT_FALSE(pv->AttachChild(ship, pad2, hook)) << "the child already hangs on a parent";
  // Base hangs nowhere, but holds Ship: hanging Base under Ship would make a ring.
  ATTACHMENTHANDLE baseHook =
      pv->CreateAttachment(true, _V(0, -3, 0), _V(0, -1, 0), _V(0, 0, 1), "APRB");
  // Both points are free, of the right kind and on the right vessels, which leaves the ring as the
  // reason to refuse.
  EXPECT_FALSE(cv->AttachChild(base, shipTop, baseHook));
  EXPECT_EQ(pv->GetAttachmentStatus(pad2), nullptr);
  EXPECT_EQ(cv->GetAttachmentStatus(shipTop), nullptr);
}

TEST_F(AttachmentTest, CountsAndHandlesArePerKind) {
  EXPECT_EQ(pv->AttachmentCount(false), 1u);
  EXPECT_EQ(pv->AttachmentCount(true), 0u);
  EXPECT_EQ(cv->AttachmentCount(true), 1u);
  EXPECT_EQ(pv->GetAttachmentHandle(false, 1), nullptr);
  EXPECT_EQ(pv->GetAttachmentId(nullptr), nullptr);
  EXPECT_EQ(pv->GetAttachmentId(hook), nullptr) << "a point of another vessel";
  VECTOR3 pos, dir, rot;
  // Parameters are in Base's own axes: they come back as created although Base is moved and
  // turned.
  pv->GetAttachmentParams(pad, pos, dir, rot);
  ExpectNear(pos, _V(10, 0, 0));
  ExpectNear(dir, _V(0, 1, 0));
  ExpectNear(rot, _V(0, 0, 1));
}

TEST_F(AttachmentTest, DeletingTheParentFreesTheChild) {
  world.SetGlobalVel(base, _V(0, 0, 3));
  ASSERT_TRUE(pv->AttachChild(ship, pad, hook));
  // Outside a frame the deletion takes effect at once, so the checks below need no Frame first.
  ASSERT_TRUE(oapiDeleteVessel(base));
  EXPECT_EQ(cv->GetAttachmentStatus(hook), nullptr);
  EXPECT_FALSE(world.IsVessel(base));
  EXPECT_FALSE(world.Landed(ship));
  // Free now: it moves on with the velocity it had from the parent.
  const VECTOR3 before = world.GlobalPos(ship);
  world.Frame(0.5);
  ExpectNear(world.GlobalPos(ship), _V(before.x, before.y, before.z + 1.5));
}

}  // namespace
