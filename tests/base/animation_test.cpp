// The base's mesh animations as the host computes them from the components
// the base gave it.
#include <cmath>
#include <map>
#include <set>

#include "base_fixture.h"

using namespace basetest;

namespace {

const VECTOR3 kOrigin = {0, 0, 0};
constexpr double kPi = 3.14159265358979323846;

// The groups a component moves.
std::set<UINT> GroupsOf(const MGROUP_TRANSFORM* c) {
  std::set<UINT> groups;
  for (UINT i = 0; i < c->ngrp; ++i) groups.insert(c->grp[i]);
  return groups;
}

bool Moves(const MGROUP_TRANSFORM* c, UINT group) { return GroupsOf(c).count(group) != 0; }

struct MainDoorLeaf {
  UINT group;
  double xAtQuarter;        // main door at 0.25
  double xAtThreeQuarters;  // main door at 0.75
  double xOpen;
};

// First-stage leaves (221 right, 220 left) open over the first half; the
// outer leaves (222, 219) over the second half and carry the first stage.
const MainDoorLeaf kMainDoorLeaves[] = {
    {221, 2.5, 7.5, 10.0},
    {220, -2.5, -7.5, -10.0},
    {222, 0.0, 2.5, 5.0},
    {219, 0.0, -2.5, -5.0},
};

TEST_F(BaseTest, MainDoorOpensInTwoStages) {
  Key(OAPI_KEY_N);
  Frame(0.25 / kDoorSpeed);
  for (const MainDoorLeaf& leaf : kMainDoorLeaves) {
    const VECTOR3 p = W().GroupPoint(base_, 0, leaf.group, kOrigin);
    EXPECT_NEAR(p.x, leaf.xAtQuarter, 1e-9) << "group " << leaf.group;
    EXPECT_NEAR(p.y, 0.0, 1e-12);
    EXPECT_NEAR(p.z, 0.0, 1e-12);
  }
  Frame(0.5 / kDoorSpeed);
  for (const MainDoorLeaf& leaf : kMainDoorLeaves) {
    EXPECT_NEAR(W().GroupPoint(base_, 0, leaf.group, kOrigin).x, leaf.xAtThreeQuarters, 1e-9)
        << "group " << leaf.group;
  }
  Frame(1.0 / kDoorSpeed);
  for (const MainDoorLeaf& leaf : kMainDoorLeaves) {
    EXPECT_NEAR(W().GroupPoint(base_, 0, leaf.group, kOrigin).x, leaf.xOpen, 1e-9)
        << "group " << leaf.group;
  }
}

// Raises the lift of pad `pad` fully (its hatch first).
void RaiseLift(BaseTest& t, int pad) {
  for (int i = 1; i < pad; ++i) W().KeyDown(OAPI_KEY_W, nullptr);
  W().KeyDown(OAPI_KEY_O, nullptr);
  W().Frame(1.0 / kDoorSpeed);
  W().Frame(0.1);
  W().KeyDown(OAPI_KEY_G, nullptr);
  W().Frame(1.0 / kLiftSpeed);
  W().Frame(0.1);
}

struct LiftCase {
  int pad;
  UINT groups[2];
  double travel;
};

// Lift 3 stands half a millimetre higher than the others when up.
const LiftCase kLifts[] = {
    {1, {164, 188}, 17.281}, {2, {165, 189}, 17.281}, {3, {163, 190}, 17.2815},
    {4, {167, 191}, 17.281}, {5, {166, 192}, 17.281},
};

class Lifts : public BaseTest, public testing::WithParamInterface<LiftCase> {};

TEST_P(Lifts, FullyUpRaisesTheirGroupsByTheirTravel) {
  const LiftCase& c = GetParam();
  RaiseLift(*this, c.pad);
  EXPECT_EQ(Anim(LiftAnim(c.pad)), 1.0);
  for (UINT g : c.groups) {
    const VECTOR3 p = W().GroupPoint(base_, 0, g, kOrigin);
    EXPECT_NEAR(p.y, c.travel, 1e-12) << "group " << g;
    EXPECT_NEAR(p.x, 0.0, 1e-12);
  }
  // The pad's two hatch leaves stand 30 m apart along z, each 30 m out.
  const UINT hatchPlus[] = {182, 179, 177, 176, 174};
  const UINT hatchMinus[] = {181, 180, 178, 175, 173};
  EXPECT_NEAR(W().GroupPoint(base_, 0, hatchPlus[c.pad - 1], kOrigin).z, 30.0, 1e-12);
  EXPECT_NEAR(W().GroupPoint(base_, 0, hatchMinus[c.pad - 1], kOrigin).z, -30.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Base, Lifts, testing::ValuesIn(kLifts),
                         [](const testing::TestParamInfo<LiftCase>& p) {
                           return "Pad" + std::to_string(p.param.pad);
                         });

struct LeafCase {
  int pad;
  int leaf;  // 0 first, 1 second
  UINT group;
  VECTOR3 hinge;
  double degrees;  // turn about +y, right-handed
};

const LeafCase kLeaves[] = {
    {1, 0, 12, {-11.139, 0, 578.091}, -30}, {1, 1, 13, {-11.139, 0, 578.091}, 30},
    {2, 0, 11, {-683.81, 0, 69.81}, 30},    {2, 1, 10, {-683.81, 0, 69.81}, -30},
    {3, 0, 9, {-678.7, 0, -280.51}, 45},    {3, 1, 8, {-678.7, 0, -280.51}, -45},
    {4, 0, 6, {157.03, 0, -619.5}, -45},    {4, 1, 7, {157.03, 0, -619.5}, 45},
    {5, 0, 4, {781.51, 0, 28.08}, -45},     {5, 1, 5, {781.51, 0, 28.08}, 45},
};

TEST_F(BaseTest, PadDoorLeavesTurnAboutTheirHinge) {
  for (int pad = 1; pad <= 5; ++pad) {
    Key(OAPI_KEY_D);
    Frame(1.0 / kDoorSpeed);
    Key(OAPI_KEY_W);
  }
  for (const LeafCase& leaf : kLeaves) {
    ASSERT_EQ(Anim(PadDoorsAnim(leaf.pad, leaf.leaf)), 1.0);
    // A point 10 m along +x of the hinge turns by the leaf's angle.
    const VECTOR3 start = {leaf.hinge.x + 10, 0, leaf.hinge.z};
    const VECTOR3 p = W().GroupPoint(base_, 0, leaf.group, start);
    const double turned = std::atan2(-(p.z - leaf.hinge.z), p.x - leaf.hinge.x) * 180.0 / kPi;
    EXPECT_NEAR(turned, leaf.degrees, 1e-5) << "group " << leaf.group;
    EXPECT_NEAR(Distance(p, leaf.hinge), 10.0, 1e-6) << "group " << leaf.group;
  }
}

struct AirlockDoorCase {
  int airlock;
  UINT group;
  VECTOR3 shift;
};

const AirlockDoorCase kAirlockDoors[] = {
    {1, 243, {0.932, 0, 1.235}}, {2, 265, {-2, 0, 0}}, {3, 261, {-2, 0, 0}},
    {4, 257, {-2, 0, 0}},        {5, 253, {-2, 0, 0}},
};

TEST_F(BaseTest, AirlockDoorsSlideOpen) {
  for (int airlock = 1; airlock <= 5; ++airlock) {
    Key(OAPI_KEY_A);
    Key(OAPI_KEY_9);
  }
  Frame(1.0 / kDoorSpeed);
  for (const AirlockDoorCase& d : kAirlockDoors) {
    EXPECT_EQ(Anim(AirlockDoorAnim(d.airlock)), 1.0);
    const VECTOR3 p = W().GroupPoint(base_, 0, d.group, kOrigin);
    EXPECT_NEAR(Distance(p, d.shift), 0.0, 1e-12) << "airlock " << d.airlock;
  }
}

TEST_F(BaseTest, NoMeshGroupBelongsToTwoComponents) {
  std::map<UINT, int> owners;
  for (const MGROUP_TRANSFORM* c : W().AnimationComponents(base_)) {
    EXPECT_EQ(c->mesh, 0u);
    for (UINT g : GroupsOf(c)) ++owners[g];
  }
  EXPECT_EQ(owners.size(), 2u * 5 + 3u * 10 + 2u * 10 + 4u * 5 + 4u);
  for (const auto& [group, count] : owners) EXPECT_EQ(count, 1) << "group " << group;
}

// Two bases in one process share every component but the two main door
// components that each base makes for itself.
TEST_F(BaseTest, SecondBaseSharesComponentsButOwnsItsMainDoorPair) {
  OBJHANDLE second = MakeVessel("Farhold", "QOR");
  ASSERT_NE(second, nullptr);
  const auto mine = W().AnimationComponents(base_);
  const auto theirs = W().AnimationComponents(second);
  ASSERT_EQ(mine.size(), 34u);
  ASSERT_EQ(theirs.size(), mine.size());
  EXPECT_EQ(W().AnimationCount(second), 33);
  int own = 0;
  for (size_t i = 0; i < mine.size(); ++i) {
    const bool perBase = Moves(mine[i], 221) || Moves(mine[i], 219);
    if (perBase) {
      ++own;
      EXPECT_NE(mine[i], theirs[i]) << "component " << i;
      EXPECT_EQ(GroupsOf(mine[i]), GroupsOf(theirs[i]));
    } else {
      EXPECT_EQ(mine[i], theirs[i]) << "component " << i;
    }
  }
  EXPECT_EQ(own, 2);

  // Each keeps its own door: the second base's main door stays shut.
  Key(OAPI_KEY_N);
  Frame(2);
  EXPECT_EQ(Anim(kMainLeftAnim), 2 * kDoorSpeed);
  EXPECT_EQ(W().AnimationState(second, kMainLeftAnim), 0.0);
  EXPECT_NEAR(W().GroupPoint(base_, 0, 221, kOrigin).x, 5.0, 1e-9);
  EXPECT_NEAR(W().GroupPoint(second, 0, 221, kOrigin).x, 0.0, 1e-12);
}

// Removing one base leaves the other's animations whole.
TEST_F(BaseTest, DeletingOneBaseLeavesTheOtherWorking) {
  OBJHANDLE second = MakeVessel("Farhold", "QOR");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(oapiDeleteVessel(second));
  Frame(0);
  Key(OAPI_KEY_N);
  Frame(4);
  for (const MainDoorLeaf& leaf : kMainDoorLeaves) {
    EXPECT_NEAR(W().GroupPoint(base_, 0, leaf.group, kOrigin).x, leaf.xOpen, 1e-9);
  }
}

}  // namespace
