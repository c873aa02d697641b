// Holding visitors on the pads: the attach search, release, and the pad
// points riding with the lifts.
#include "base_fixture.h"

using namespace basetest;

namespace {

// Pad 1's point in the base frame.
const VECTOR3 kPad1 = {-11.08, -21.143, 578.06};
const VECTOR3 kPad3 = {-678.7, -21.143, -280.51};

struct VisitorSetup {
  std::vector<std::string> ids;  // its child-side points, in order
  std::vector<double> offsets;   // each point's distance from pad 1 along +x
};

struct SearchCase {
  const char* name;
  std::vector<VisitorSetup> visitors;  // in vessel index order
  int attached;                        // index of the visitor pad 1 holds, -1 none
};

const SearchCase kSearches[] = {
    {"JustInsideTheRange", {{{"APR1"}, {99.9}}}, 0},
    {"AtExactlyTheRange", {{{"APR1"}, {100.0}}}, -1},
    {"FirstVesselDecidesNotTheNearest", {{{"APR1"}, {60}}, {{"APR2"}, {1}}}, 0},
    {"ForeignFirstCandidateBlocks", {{{"XYZ1"}, {50}}, {{"APR1"}, {1}}}, -1},
    {"VesselWithoutPointsIsPassedOver", {{{}, {}}, {{"VAC"}, {5}}}, 1},
    {"PointsOutOfRangeArePassedOver", {{{"XYZ", "VAP9"}, {150, 20}}}, 0},
    {"FirstPointInRangeDecidesWithinAVessel", {{{"ABC", "APR"}, {20, 10}}}, -1},
    {"PrefixAloneAccepted", {{{"APR"}, {1}}}, 0},
    {"PrefixVapAccepted", {{{"VAPdock"}, {1}}}, 0},
    {"PrefixVacAccepted", {{{"VACxx"}, {1}}}, 0},
    {"LowerCaseRefused", {{{"apr1"}, {1}}}, -1},
    {"TwoLettersRefused", {{{"AP"}, {1}}}, -1},
    {"PrefixNotAtTheStartRefused", {{{"XAPR"}, {1}}}, -1},
    {"MixedCaseRefused", {{{"Vac1"}, {1}}}, -1},
};

// The base stands where pad 1's point is the global origin, so that the
// distances of the points are exact.
class AttachSearch : public BaseTest, public testing::WithParamInterface<SearchCase> {
 protected:
  void SetUp() override {
    BaseTest::SetUp();
    W().SetGlobalPos(base_, {-kPad1.x, -kPad1.y, -kPad1.z});
  }

  OBJHANDLE AddVisitor(const std::string& name, const VisitorSetup& setup) {
    std::vector<std::string> lines;
    for (size_t j = 0; j < setup.ids.size(); ++j) {
      lines.push_back("ATTACH " + setup.ids[j] + " " + std::to_string(setup.offsets[j]) + " 0 0");
    }
    OBJHANDLE v = MakeVessel(name, "Visitor", lines);
    W().SetGlobalPos(v, {0, 0, 0});
    return v;
  }
};

TEST_P(AttachSearch, Case) {
  const SearchCase& c = GetParam();
  std::vector<OBJHANDLE> visitors;
  for (size_t i = 0; i < c.visitors.size(); ++i) {
    visitors.push_back(AddVisitor("Visitor" + std::to_string(i), c.visitors[i]));
  }
  EXPECT_EQ(Key(OAPI_KEY_K), 1);
  const OBJHANDLE held = Pad(1).attached;
  if (c.attached < 0) {
    EXPECT_EQ(held, nullptr) << "pad 1 holds " << W().NameOf(held);
  } else {
    EXPECT_EQ(held, visitors[c.attached]) << "pad 1 holds " << W().NameOf(held);
  }
  for (int pad = 2; pad <= 5; ++pad) EXPECT_EQ(Pad(pad).attached, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Base, AttachSearch, testing::ValuesIn(kSearches),
                         [](const testing::TestParamInfo<SearchCase>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(BaseTest, KeysActOnTheSelectedPadOnly) {
  OBJHANDLE one = MakeVessel("One", "Visitor", {"ATTACH APR1 0 0 0"});
  OBJHANDLE three = MakeVessel("Three", "Visitor", {"ATTACH APR1 0 0 0"});
  W().Place(one, base_, {kPad1.x, kPad1.y + 2, kPad1.z});
  W().Place(three, base_, {kPad3.x, kPad3.y + 2, kPad3.z});
  Key(OAPI_KEY_K);
  Keys("WW");
  Key(OAPI_KEY_K);
  EXPECT_EQ(Pad(1).attached, one);
  EXPECT_EQ(Pad(3).attached, three);

  EXPECT_EQ(Key(OAPI_KEY_J), 1);
  EXPECT_EQ(Pad(3).attached, nullptr);
  EXPECT_EQ(Pad(1).attached, one);
  // Released upwards along the pad's direction at 2.2 m/s.
  const VECTOR3 v = W().GlobalVel(three);
  EXPECT_NEAR(v.x, 0.0, 1e-12);
  EXPECT_NEAR(v.y, 2.2, 1e-12);
  EXPECT_NEAR(v.z, 0.0, 1e-12);
  // Releasing an empty pad changes nothing.
  EXPECT_EQ(Key(OAPI_KEY_J), 1);
  EXPECT_EQ(Pad(1).attached, one);
}

TEST_F(BaseTest, AttachingWithNobodyElseInTheWorldDoesNothing) {
  EXPECT_EQ(Key(OAPI_KEY_K), 1);
  EXPECT_EQ(Key(OAPI_KEY_J), 1);
  Frame(1);
  for (int pad = 1; pad <= 5; ++pad) EXPECT_EQ(Pad(pad).attached, nullptr);
  EXPECT_EQ(W().Vessels().size(), 1u);
}

// A second base stands on pad 1: it has parent-side points only, so it can
// never be held.
TEST_F(BaseTest, ABaseIsNoVisitor) {
  OBJHANDLE other = MakeVessel("Farhold", "QOR");
  W().Place(other, base_, kPad1);
  Key(OAPI_KEY_K);
  EXPECT_EQ(Pad(1).attached, nullptr);
}

TEST_F(BaseTest, LiftCarriesTheHeldVesselAndTheBeacon) {
  OBJHANDLE ship = MakeVessel("Ship", "Visitor", {"ATTACH APR1 0 -1.5 0"});
  W().Place(ship, base_, {kPad1.x + 3, kPad1.y + 1.5, kPad1.z});
  Key(OAPI_KEY_K);
  ASSERT_EQ(Pad(1).attached, ship);
  Frame(0.1);
  VECTOR3 pos, vel;
  W().StatusIn(ship, base_, &pos, &vel);
  EXPECT_NEAR(pos.y, kPadBaseHeight + 1.5, 1e-9) << "the ship stands on its point";

  OpenSelectedHatch();
  Key(OAPI_KEY_G);
  Frame(2.5);  // half way up
  const double halfWay = kLiftTravel * 2.5 * kLiftSpeed + kPadBaseHeight;
  EXPECT_NEAR(Pad(1).pos.y, halfWay, 1e-9);
  Frame(2.5);
  Frame(0.1);
  const double top = kLiftTravel + kPadBaseHeight;
  EXPECT_NEAR(top, -3.862, 1e-12);
  EXPECT_NEAR(Pad(1).pos.y, top, 1e-12);
  EXPECT_EQ(Pad(1).pos.x, kPad1.x);
  EXPECT_EQ(Pad(1).pos.z, kPad1.z);
  W().StatusIn(ship, base_, &pos, &vel);
  EXPECT_NEAR(pos.x, kPad1.x, 1e-9);
  EXPECT_NEAR(pos.y, top + 1.5, 1e-9);
  EXPECT_NEAR(pos.z, kPad1.z, 1e-9);
  EXPECT_NEAR(W().Beacons(base_)[0]->pos->y, top, 1e-12);
  for (int pad = 2; pad <= 5; ++pad) {
    EXPECT_EQ(W().Beacons(base_)[pad - 1]->pos->y, kPadBaseHeight) << "pad " << pad;
    EXPECT_EQ(Pad(pad).pos.y, kPadBaseHeight) << "pad " << pad;
  }
}

// Attaching works at any lift height, because the search starts from the
// moving pad point.
TEST_F(BaseTest, AttachOnARaisedPad) {
  OpenSelectedHatch();
  Key(OAPI_KEY_G);
  Frame(5);
  Frame(0.1);
  OBJHANDLE ship = MakeVessel("Ship", "Visitor", {"ATTACH VAP 0 0 0"});
  // 95 m above the raised pad, 112 m above the lowered one.
  W().Place(ship, base_, {kPad1.x, kLiftTravel + kPadBaseHeight + 95, kPad1.z});
  Key(OAPI_KEY_K);
  EXPECT_EQ(Pad(1).attached, ship);
}

}  // namespace
