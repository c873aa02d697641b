// The host calls the base makes, counted by the host: a fixed list per frame
// at rest, exactly one SetAnimation per animation of each moving mechanism,
// the arrival scan only while the crew airlock is open and at most every
// quarter second, the attach search only on key K, and a HUD draw that asks
// only what stands on the pads.
#include <ostream>

#include "perf_fixture.h"

using namespace perftest;

namespace {

// ---------------------------------------------------------------- at rest

struct RestCase {
  const char* name;
  bool focus;
  bool ground;
  bool crewAddon;
};

const RestCase kRestCases[] = {
    {"FocusedLanded", true, true, true},
    {"FocusElsewhere", false, true, true},
    {"Airborne", true, false, true},
    {"WithoutCrewAddon", true, true, false},
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class AtRestFrame : public PerfTest, public testing::WithParamInterface<RestCase> {
 protected:
  SandboxOptions Options() const override {
    SandboxOptions o;
    o.crewAddon = GetParam().crewAddon;
    return o;
  }
};

TEST_P(AtRestFrame, MakesExactlyTheCallsOfItsStep) {
  const RestCase& c = GetParam();
  MakeBase();
  AddShips(20, 1);
  OBJHANDLE other = MakeVessel("Watcher", "Visitor");
  W().SetFocus(c.focus ? base_ : other);
  W().SetGroundContact(base_, c.ground);
  W().Frame(0.02);
  for (int frame = 0; frame < 3; ++frame) {
    const std::string diff = Differences(FrameCalls(0.02), AtRest(c.focus, c.ground));
    EXPECT_EQ(diff, "") << "frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Budget, AtRestFrame, testing::ValuesIn(kRestCases),
                         [](const testing::TestParamInfo<RestCase>& p) { return p.param.name; });

// ---------------------------------------------------------------- moving

// Keys and frames that leave exactly the named mechanisms moving, and the
// animations each of them sets per frame.
struct MovingCase {
  const char* name;
  const char* keys;  // letters; '.' is a frame of 0.1 s
  int animations;    // SetAnimation per frame
};

const MovingCase kMovingCases[] = {
    {"MainDoor", "N", 3},
    // A opens the crew airlock too; a second A closes it again and sends the
    // door, already under way, back.
    {"AirlockDoor1", "A.....A", 1},
    {"AirlockDoor3", "99A.....A", 1},
    {"PadDoors", "D", 2},
    {"PadHatch", "O", 2},
    {"PadLiftOverOpenHatch",
     "O"
     "........................................"
     "."
     "G",
     1},
    {"HatchHeldOnAnotherPad", "O.W", 0},
    {"DoorsOfPad2", "WD", 2},
    {"MainDoorAndPadDoors", "ND", 5},
    {"EveryDoorOfTheBase", "A.....A9A9A9A9A9NDO", 3 + 5 + 2 + 2},
};

void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.name; }

class MovingFrame : public PerfTest, public testing::WithParamInterface<MovingCase> {};

DWORD KeyOf(char c) {
  switch (c) {
    case 'A':
      return OAPI_KEY_A;
    case 'D':
      return OAPI_KEY_D;
    case 'G':
      return OAPI_KEY_G;
    case 'N':
      return OAPI_KEY_N;
    case 'O':
      return OAPI_KEY_O;
    case 'W':
      return OAPI_KEY_W;
    case '9':
      return OAPI_KEY_9;
    default:
      ADD_FAILURE() << "no key " << c;
      return 0;
  }
}

std::vector<double> Animations(OBJHANDLE h) {
  std::vector<double> s;
  for (int i = 0; i < W().AnimationCount(h); ++i) s.push_back(W().AnimationState(h, i));
  return s;
}

TEST_P(MovingFrame, AddsOneSetAnimationPerAnimationOfEachMovingMechanism) {
  const MovingCase& c = GetParam();
  MakeBase();
  for (const char* k = c.keys; *k != '\0'; ++k) {
    if (*k == '.') {
      W().Frame(0.1);
    } else {
      Key(KeyOf(*k));
    }
  }
  for (int frame = 0; frame < 3; ++frame) {
    const std::vector<double> before = Animations(base_);
    const sim::CallCounts calls = FrameCalls(0.1);
    const std::vector<double> after = Animations(base_);
    int changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i] ? 1 : 0;
    EXPECT_EQ(Differences(calls, Plus(AtRest(true, true), {{HostCall::SetAnimation,
                                                            static_cast<uint64_t>(c.animations)}})),
              "")
        << "frame " << frame;
    EXPECT_EQ(changed, c.animations) << "animations that moved, frame " << frame;
  }
}

INSTANTIATE_TEST_SUITE_P(Budget, MovingFrame, testing::ValuesIn(kMovingCases),
                         [](const testing::TestParamInfo<MovingCase>& p) { return p.param.name; });

TEST_F(PerfTest, AMechanismAtItsEndSetsItsAnimationsOnceMoreThenCallsNothing) {
  MakeBase();
  Key(OAPI_KEY_N);
  const Expected moving = Plus(AtRest(true, true), {{HostCall::SetAnimation, 3}});
  EXPECT_EQ(Differences(FrameCalls(10.0), moving), "") << "reaching the end";
  EXPECT_EQ(Differences(FrameCalls(0.1), moving), "") << "coming to rest";
  EXPECT_EQ(Differences(FrameCalls(0.1), AtRest(true, true)), "") << "at rest";
}

// ---------------------------------------------------------------- arrival scan

// What one scan asks of `vessels` vessels (the base among them), `crew` of
// which are crew vessels outside the airlock: the others are turned away by
// their class name. The base's own place is asked once, at the first crew
// vessel that reaches the airlock test.
Expected Scan(uint64_t vessels, uint64_t crew) {
  const uint64_t base = crew > 0 ? 1 : 0;
  return {{HostCall::oapiGetVesselCount, vessels + 1},
          {HostCall::oapiGetVesselByIndex, vessels},
          {HostCall::oapiGetVesselInterface, vessels - 1},
          {HostCall::GetClassNameA, vessels - 1},
          {HostCall::AttachmentCount, crew},
          {HostCall::oapiGetObjectName, crew},
          {HostCall::GetAttachmentHandle, crew},
          {HostCall::GetAttachmentId, crew},
          {HostCall::GetName, crew},
          {HostCall::GetAttachmentParams, crew},
          {HostCall::oapiGetGlobalPos, crew + base},
          {HostCall::Global2Local, crew + base}};
}

struct ScanWorld {
  const char* name;
  int ships;
  int crew;
};

const ScanWorld kScanWorlds[] = {{"BaseAlone", 0, 0}, {"Ships", 30, 0}, {"ShipsAndCrew", 30, 4}};

void PrintTo(const ScanWorld& c, std::ostream* os) { *os << c.name; }

class ArrivalScan : public PerfTest, public testing::WithParamInterface<ScanWorld> {};

TEST_P(ArrivalScan, RunsOnlyWhenAQuarterSecondHasPassedWithTheAirlockOpen) {
  const ScanWorld& w = GetParam();
  MakeBase({kOneMember});
  AddShips(w.ships, 1);
  AddCrewOutside(w.crew);
  const uint64_t vessels = W().Vessels().size();
  OpenAirlock();  // the timer stands at 0.1 s
  const Expected quiet = Plus(AtRest(true, true), {{HostCall::oapiGetSimStep, 1}});
  EXPECT_EQ(Differences(FrameCalls(0.1), quiet), "") << "0.2 s: no scan yet";
  EXPECT_EQ(Differences(FrameCalls(0.1), Plus(quiet, Scan(vessels, w.crew))), "") << "0.3 s: scan";
  EXPECT_EQ(Differences(FrameCalls(0.1), quiet), "") << "0.1 s after the scan";
}

INSTANTIATE_TEST_SUITE_P(Budget, ArrivalScan, testing::ValuesIn(kScanWorlds),
                         [](const testing::TestParamInfo<ScanWorld>& p) { return p.param.name; });

TEST_F(PerfTest, ArrivalScansComeEveryThirteenthFrameOfTwentyMilliseconds) {
  MakeBase({kOneMember});
  AddShips(10, 1);
  OpenAirlock();
  std::vector<int> scans;
  for (int frame = 0; frame < 60; ++frame) {
    if (FrameCalls(0.02)[HostCall::oapiGetVesselCount] > 0) scans.push_back(frame);
  }
  // 12 frames make 0.24 s, 13 make 0.26 s: the first frame past a quarter
  // second scans.
  ASSERT_GE(scans.size(), 4u);
  for (size_t i = 1; i < scans.size(); ++i) EXPECT_EQ(scans[i] - scans[i - 1], 13) << i;
}

TEST_F(PerfTest, AFullRosterOrAClosedAirlockMakesNoScan) {
  MakeBase();  // both seats taken
  AddShips(10, 1);
  OpenAirlock();
  const Expected quiet = Plus(AtRest(true, true), {{HostCall::oapiGetSimStep, 0}});
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(Differences(FrameCalls(0.3), quiet), "");
  Key(OAPI_KEY_A);  // closed again
  W().Frame(5.0);
  W().Frame(0.1);
  for (int frame = 0; frame < 5; ++frame)
    EXPECT_EQ(Differences(FrameCalls(0.3), AtRest(true, true)), "");
}

// ---------------------------------------------------------------- attach search

// What key K asks of `vessels` vessels (the base among them) with `points`
// points by which they could hang: the pad point, then each vessel but the
// base and each of its points. The vessel count is read before each index,
// and once more at the end when the search finds nothing.
Expected Search(uint64_t vessels, uint64_t points, bool found) {
  return {{HostCall::GetAttachmentParams, 1 + points},
          {HostCall::Local2Global, 1 + points},
          {HostCall::GetHandle, 1},
          {HostCall::oapiGetVesselCount, found ? vessels : vessels + 1},
          {HostCall::oapiGetVesselByIndex, vessels},
          {HostCall::oapiGetVesselInterface, vessels - 1},
          {HostCall::AttachmentCount, vessels - 1},
          {HostCall::GetAttachmentHandle, points}};
}

TEST_F(PerfTest, TheAttachSearchVisitsEveryVesselAndPointOnceOnKeyK) {
  MakeBase();
  AddShips(25, 1);
  AddShips(5, 3);
  const uint64_t vessels = W().Vessels().size();
  EXPECT_EQ(Differences(CallsOf([this] { Key(OAPI_KEY_K); }), Search(vessels, 25 + 15, false)), "");
  // Frames never search.
  EXPECT_EQ(Differences(FrameCalls(0.02), AtRest(true, true)), "");
}

TEST_F(PerfTest, TheAttachSearchEndsAtTheFirstPointInRange) {
  MakeBase();
  AddShips(4, 1);
  // Shuttle on pad 1, as the bundled scenario lands it; the ships made after
  // it are never asked.
  MakeVessel("Shuttle1", "Visitor",
             {"STATUS Landed", "RPOS -11.03 -19.12 578.1", "ATTACH APR1 0 -2 0"});
  AddShips(10, 2);
  const uint64_t before = 1 + 4 + 1;  // vessels up to the shuttle
  const Expected e = Plus(Search(before, 4 + 1, true),
                          {{HostCall::GetAttachmentId, 1}, {HostCall::AttachChild, 1}});
  EXPECT_EQ(Differences(CallsOf([this] { Key(OAPI_KEY_K); }), e), "");
  sim::AttachmentView pad;
  ASSERT_TRUE(W().FindAttachment(base_, "1", &pad));
  EXPECT_EQ(W().NameOf(pad.attached), "Shuttle1");
}

// ---------------------------------------------------------------- HUD

TEST_F(PerfTest, TheHudAsksWhatEachPadHoldsAndTheNamesOfThoseItHolds) {
  std::string error;
  ASSERT_TRUE(W().LoadScenario(box_->Path("scenarios/visitors.scn"), &error)) << error;
  base_ = W().VesselByName("Base1");
  ASSERT_NE(base_, nullptr);
  // K holds Shuttle1 on pad 1 and, two pads on, Shuttle3 on pad 3.
  W().SetFocus(base_);
  for (DWORD key : {OAPI_KEY_K, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_K}) Key(key);
  const sim::CallCounts calls = CallsOf([this] { W().DrawHud(base_, sim::HudFont()); });
  EXPECT_EQ(
      Differences(calls, {{HostCall::GetAttachmentStatus, 5}, {HostCall::oapiGetObjectName, 2}}),
      "");
}

}  // namespace
