// Animations as the host holds them: ids, states, component progress and
// the point of a mesh group moved through a parent chain.
#include <cmath>

#include "host_fixture.h"

namespace {

const double kPi = std::acos(-1.0);

class AnimationTest : public HostTest {
 protected:
  void SetUp() override {
    ship = Make("Ship", "Visitor");
    v = Iface(ship);
    ASSERT_NE(v, nullptr);
  }
  OBJHANDLE ship = nullptr;
  VESSEL* v = nullptr;
};

TEST_F(AnimationTest, IdsCountUpAndUnknownIdsAreRefused) {
  EXPECT_EQ(v->CreateAnimation(0.0), 0u);
  EXPECT_EQ(v->CreateAnimation(0.5), 1u);
  EXPECT_EQ(world.AnimationCount(ship), 2);
  EXPECT_DOUBLE_EQ(world.AnimationState(ship, 1), 0.5);
  EXPECT_TRUE(v->SetAnimation(0, 0.75));
  EXPECT_DOUBLE_EQ(world.AnimationState(ship, 0), 0.75);
  EXPECT_FALSE(v->SetAnimation(2, 0.3));
  UINT grp[] = {1};
  MGROUP_TRANSLATE t(0, grp, 1, _V(1, 0, 0));
  EXPECT_EQ(v->AddAnimationComponent(7, 0, 1, &t), nullptr);
}

// A translate over the state range 0.2 to 0.6: 0 up to 0.2, 1 from 0.6, linear between.
TEST_F(AnimationTest, ProgressIsClampedAndLinearInsideTheRange) {
  UINT grp[] = {4};
  MGROUP_TRANSLATE t(0, grp, 1, _V(0, 10, 0));
  const UINT anim = v->CreateAnimation(0.0);
  ASSERT_NE(v->AddAnimationComponent(anim, 0.2, 0.6, &t), nullptr);
  const struct {
    double state, height;
  } cases[] = {{-1.0, 0.0}, {0.2, 0.0}, {0.3, 2.5}, {0.5, 7.5}, {0.6, 10.0}, {3.0, 10.0}};
  for (const auto& c : cases) {
    v->SetAnimation(anim, c.state);
    EXPECT_NEAR(world.GroupPoint(ship, 0, 4, _V(1, 2, 3)).y, 2.0 + c.height, 1e-12)
        << "state " << c.state;
  }
  // Other groups and other meshes do not move.
  ExpectNear(world.GroupPoint(ship, 0, 5, _V(1, 2, 3)), _V(1, 2, 3));
  ExpectNear(world.GroupPoint(ship, 1, 4, _V(1, 2, 3)), _V(1, 2, 3));
}

TEST_F(AnimationTest, RotationFollowsTheRightHandRule) {
  UINT grp[] = {2};
  MGROUP_ROTATE r(0, grp, 1, _V(1, 0, 0), _V(0, 1, 0), static_cast<float>(kPi / 2));
  const UINT anim = v->CreateAnimation(1.0);
  ASSERT_NE(v->AddAnimationComponent(anim, 0, 1, &r), nullptr);
  // A quarter turn about +y through (1, 0, 0) takes (2, 0, 0) to (1, 0, -1).
  ExpectNear(world.GroupPoint(ship, 0, 2, _V(2, 0, 0)), _V(1, 0, -1), 1e-6);
}

// The child component moves its group first, then its parent's transform
// carries the result, whatever groups the parent itself moves.
TEST_F(AnimationTest, ChildComponentRidesOnItsParentChain) {
  UINT turnGroups[] = {1};
  UINT slideGroups[] = {2};
  UINT liftGroups[] = {3};
  const double angle = kPi / 2;
  MGROUP_TRANSLATE lift(0, liftGroups, 1, _V(0, 4, 0));
  MGROUP_ROTATE turn(0, turnGroups, 1, _V(1, 0, 0), _V(0, 1, 0), static_cast<float>(angle));
  MGROUP_TRANSLATE slide(0, slideGroups, 1, _V(0, 0, 2));
  const UINT liftAnim = v->CreateAnimation(0.0);
  const UINT turnAnim = v->CreateAnimation(0.0);
  const UINT slideAnim = v->CreateAnimation(0.0);
  ANIMATIONCOMPONENT_HANDLE hLift = v->AddAnimationComponent(liftAnim, 0, 1, &lift);
  ANIMATIONCOMPONENT_HANDLE hTurn = v->AddAnimationComponent(turnAnim, 0, 1, &turn, hLift);
  ASSERT_NE(hTurn, nullptr);
  ASSERT_NE(v->AddAnimationComponent(slideAnim, 0, 0.5, &slide, hTurn), nullptr);
  v->SetAnimation(liftAnim, 0.5);
  v->SetAnimation(turnAnim, 0.5);
  v->SetAnimation(slideAnim, 1.0);

  // Slide (2, 0, 0) by (0, 0, 2), turn it half of 90 degrees about y through
  // (1, 0, 0), then lift it by half of 4.
  const double a = angle * 0.5;
  const double dx = 1.0, dz = 2.0;
  const VECTOR3 expected{1.0 + dx * std::cos(a) + dz * std::sin(a), 2.0,
                         -dx * std::sin(a) + dz * std::cos(a)};
  ExpectNear(world.GroupPoint(ship, 0, 2, _V(2, 0, 0)), expected, 1e-6);
  EXPECT_EQ(world.AnimationComponents(ship).size(), 3u);
  EXPECT_EQ(world.AnimationComponents(ship)[2], &slide);
}

TEST_F(AnimationTest, ParentMustBeAComponentOfTheSameVessel) {
  OBJHANDLE other = Make("Other", "Visitor");
  VESSEL* w = Iface(other);
  UINT grp[] = {1};
  MGROUP_TRANSLATE a(0, grp, 1, _V(1, 0, 0)), b(0, grp, 1, _V(1, 0, 0));
  ANIMATIONCOMPONENT_HANDLE foreign = w->AddAnimationComponent(w->CreateAnimation(0), 0, 1, &a);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(v->AddAnimationComponent(v->CreateAnimation(0), 0, 1, &b, foreign), nullptr);
}

}  // namespace
