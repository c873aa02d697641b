// Crew coming aboard: crew vessels of the crew add-on that stand in the open
// crew airlock, and transfer vessels addressed to the base, seen through the
// host: vessels, focus, debug line, exchange files, masses and saved crew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

namespace {

constexpr double kEmptyBase = 1.5e12;
constexpr double kFrame = 0.1;
const VECTOR3 kInAirlock1 = {-73.89719, -19.971, 620.3109};  // Airlock1's EVA point
const VECTOR3 kOutsideAirlock1 = {-73.89719, -19.971, 630.0};

sim::World& W() { return sim::World::Get(); }

using Crew = std::vector<std::string>;

// A base at the world's origin, with the given crew records (none: empty roster).
OBJHANDLE MakeBase(const std::string& name, const Crew& records) {
  std::vector<std::string> lines = {"STATUS Landed"};
  for (const std::string& r : records) lines.push_back("UMMUCREW " + r);
  return MakeVessel(name, "QOR", lines);
}

// Door state as the base publishes it on its crew airlock attachment.
int PublishedDoor(OBJHANDLE base) {
  sim::AttachmentView a;
  if (!W().FindAttachment(base, "UMmu", &a)) return -1;
  return static_cast<int>(a.rot.x);
}

void ToggleAirlock(OBJHANDLE base) {
  OBJHANDLE focus = W().Focus();
  W().SetFocus(base);
  W().KeyDown(OAPI_KEY_A, nullptr);
  W().SetFocus(focus);
}

void OpenAirlock(OBJHANDLE base) {
  if (PublishedDoor(base) != 1) ToggleAirlock(base);
  ASSERT_EQ(PublishedDoor(base), 1);
}

// A walking crew vessel of the crew add-on that offers its member's data at
// once (a crew vessel restored from a scenario), standing at `local` of base.
OBJHANDLE WalkingCrew(const std::string& name, const VECTOR3& data, OBJHANDLE base,
                      const VECTOR3& local) {
  char point[128];
  std::snprintf(point, sizeof point, "DATAPOINT %.17g %.17g %.17g", data.x, data.y, data.z);
  OBJHANDLE h = MakeVessel(name, "UMmu", {"STATUS Landed", point});
  W().Place(h, base, local);
  return h;
}

// A transfer vessel as a sending vessel makes it: named "UMmuT" + receiver,
// with the crew data point added after its creation.
OBJHANDLE TransferVessel(const std::string& receiver, const VECTOR3& data, OBJHANDLE base) {
  OBJHANDLE h = MakeVessel("UMmuT" + receiver, "UMmu", {"STATUS Landed"});
  VESSEL* v = oapiGetVesselInterface(h);
  v->CreateAttachment(true, data, _V(0, 0, 0), _V(0, 0, 0), "U-Mm", false);
  W().Place(h, base, _V(0, 0, 0));
  return h;
}

void PutInt(std::string& rec, size_t offset, int32_t value) {
  const uint32_t u = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) rec[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

// The 104 bytes of a crew exchange record, integers little-endian.
std::string ExchangeRecord(const std::string& name, int age, int pulse, int weight) {
  std::string rec(104, '\0');
  std::memcpy(&rec[0], name.data(), std::min<size_t>(name.size(), 40));
  std::memcpy(&rec[40], "ummu/ummu", 9);
  PutInt(rec, 80, age);
  PutInt(rec, 84, pulse);
  PutInt(rec, 88, 100);
  PutInt(rec, 92, weight);
  return rec;
}

const char kTransferFile[] = "config/UMmutmpT.cfg";

// Crew values of the base's block in a freshly saved scenario.
Crew SavedCrew(const Sandbox& box, const std::string& base) {
  std::string error;
  EXPECT_TRUE(W().SaveScenario(box.Path("saved.scn"), &error)) << error;
  std::ifstream in(box.Path("saved.scn"));
  Crew crew;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const size_t b = line.find_first_not_of(" \t");
    const std::string t = b == std::string::npos ? "" : line.substr(b);
    if (!inside) {
      inside = t == base + ":QOR";
    } else if (t == "END") {
      break;
    } else if (t.compare(0, 9, "UMMUCREW ") == 0) {
      crew.push_back(t.substr(9));
    }
  }
  return crew;
}

// Runs frames until `done` holds; returns the frames run, or -1 after `limit`.
int RunUntil(const std::function<bool()>& done, int limit = 40) {
  for (int i = 1; i <= limit; ++i) {
    W().Frame(kFrame);
    if (done()) return i;
  }
  return -1;
}

bool Gone(OBJHANDLE h) { return !W().IsVessel(h); }

// ------------------------------------------------------------------ walk-in

struct WalkInCase {
  const char* vessel;
  VECTOR3 data;
  const char* record;   // the member as the base then saves it
  const char* message;  // on the debug line
};
void PrintTo(const WalkInCase& c, std::ostream* os) { *os << c.vessel; }

class WalkIn : public ::testing::TestWithParam<WalkInCase> {};

TEST_P(WalkIn, CrewVesselInTheOpenAirlockJoinsTheRosterAndGetsTheBaseFocus) {
  const WalkInCase& c = GetParam();
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE crew = WalkingCrew(c.vessel, c.data, base, kInAirlock1);
  W().SetFocus(crew);

  ASSERT_GT(RunUntil([&] { return Gone(crew); }), 0);
  EXPECT_EQ(W().Focus(), base);
  EXPECT_STREQ(W().DebugLine(), c.message);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{c.record});
}

INSTANTIATE_TEST_SUITE_P(
    Names, WalkIn,
    ::testing::Values(
        WalkInCase{"UMmu_Capt-Jory_Penmark",
                   {41.9, 65.2, 74.0},
                   "Capt-Jory_Penmark-41-65-74",
                   "Capt \"Jory Penmark\" aged 41 entered into our ship"},
        WalkInCase{
            "UMmu_Bob", {30, 70, 80}, "-Bob-30-70-80", " \"Bob\" aged 30 entered into our ship"},
        // Out-of-range data is limited by the roster, not refused.
        WalkInCase{"UMmu_Eng-Al",
                   {200, 70, 400},
                   "Eng-Al-140-70-300",
                   "Eng \"Al\" aged 140 entered into our ship"},
        // Punctuation is cleaned in the roster but not in the name the message looks up.
        WalkInCase{"UMmu_Doc-O'Hara",
                   {30, 70, 80},
                   "Doc-O_Hara-30-70-80",
                   " \"O'Hara\" aged -1 entered into our ship"}));

TEST(Arrival, ScanTimerStandsStillWhileTheAirlockIsClosed) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  // Find a frame with a scan: the timer is 0 right after it.
  const uint64_t before = W().Calls(base)[sim::HostCall::oapiGetVesselCount];
  ASSERT_GT(RunUntil([&] { return W().Calls(base)[sim::HostCall::oapiGetVesselCount] > before; }),
            0);
  ToggleAirlock(base);
  ASSERT_EQ(PublishedDoor(base), 0);

  OBJHANDLE crew = WalkingCrew("UMmu_Bob", {30, 70, 80}, base, kInAirlock1);
  const uint64_t steps = W().Calls(base)[sim::HostCall::oapiGetSimStep];
  EXPECT_EQ(RunUntil([&] { return Gone(crew); }, 50), -1);  // five seconds, closed
  EXPECT_EQ(W().Calls(base)[sim::HostCall::oapiGetSimStep], steps);

  // Open again: the timer goes on from 0, so the scan comes at 0.3 s, not at once.
  ToggleAirlock(base);
  EXPECT_EQ(RunUntil([&] { return Gone(crew); }), 3);
}

struct FaceCase {
  const char* what;
  VECTOR3 local;
  bool inside;
};
void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.what; }

class AirlockFaces : public ::testing::TestWithParam<FaceCase> {};

TEST_P(AirlockFaces, BoxBoundsAreInclusive) {
  const FaceCase& c = GetParam();
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE crew = WalkingCrew("UMmu_Bob", {30, 70, 80}, base, c.local);
  EXPECT_EQ(RunUntil([&] { return Gone(crew); }, 10) > 0, c.inside);
  EXPECT_EQ(SavedCrew(box, "Dunehold").size(), c.inside ? 1u : 0u);
}

// Airlock1: x -76..-71, y -23..2, z 617..624.
INSTANTIATE_TEST_SUITE_P(
    Airlock1, AirlockFaces,
    ::testing::Values(FaceCase{"xmin", {-76, 0, 620}, true}, FaceCase{"xmax", {-71, 0, 620}, true},
                      FaceCase{"ymin", {-73, -23, 620}, true},
                      FaceCase{"ymax", {-73, 2, 620}, true}, FaceCase{"zmin", {-73, 0, 617}, true},
                      FaceCase{"zmax", {-73, 0, 624}, true},
                      FaceCase{"beyondxmin", {-76.001, 0, 620}, false},
                      FaceCase{"beyondxmax", {-70.999, 0, 620}, false},
                      FaceCase{"beyondymax", {-73, 2.001, 620}, false},
                      FaceCase{"beyondzmin", {-73, 0, 616.999}, false}),
    [](const ::testing::TestParamInfo<FaceCase>& p) { return std::string(p.param.what); });

TEST(Arrival, TwoCrewVesselsInTheBoxComeInAtTwoScans) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE first = WalkingCrew("UMmu_Ann", {30, 70, 80}, base, kInAirlock1);
  OBJHANDLE second = WalkingCrew("UMmu_Bo", {31, 71, 81}, base, kInAirlock1);

  ASSERT_GT(RunUntil([&] { return Gone(first) || Gone(second); }), 0);
  EXPECT_TRUE(Gone(first));  // the lower vessel index first
  EXPECT_FALSE(Gone(second));
  const double firstScan = W().SimTime();
  ASSERT_GT(RunUntil([&] { return Gone(second); }), 0);
  EXPECT_GE(W().SimTime() - firstScan, 0.25);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), (Crew{"-Ann-30-70-80", "-Bo-31-71-81"}));
}

TEST(Arrival, CrewVesselOutsideTheBoxDoesNotStopTheScan) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE outside = WalkingCrew("UMmu_Ann", {30, 70, 80}, base, kOutsideAirlock1);
  OBJHANDLE inside = WalkingCrew("UMmu_Bo", {31, 71, 81}, base, kInAirlock1);
  ASSERT_GT(RunUntil([&] { return Gone(inside); }), 0);
  EXPECT_FALSE(Gone(outside));
}

// A vessel of class `className` (the visiting ship's module under that name)
// with the given child-side points, "ID X Y Z" each, standing at `local`.
OBJHANDLE PointVessel(const Sandbox& box, const std::string& className, const std::string& name,
                      const std::vector<std::string>& points, OBJHANDLE base,
                      const VECTOR3& local) {
  const std::string module = box.Path("modules/" + className + ".dll");
  if (!std::filesystem::exists(module)) {
    std::filesystem::copy_file(box.Path("modules/Visitor.dll"), module);
  }
  std::vector<std::string> lines = {"STATUS Landed"};
  for (const std::string& point : points) lines.push_back("ATTACH " + point);
  OBJHANDLE h = MakeVessel(name, className, lines);
  W().Place(h, base, local);
  return h;
}

struct ShapeCase {
  const char* what;
  const char* className;
  std::vector<std::string> points;
  bool taken;
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class CrewVesselShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CrewVesselShape, DecidesWhetherAVesselInTheBoxComesAboard) {
  const ShapeCase& c = GetParam();
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE h = PointVessel(box, c.className, "UMmu_Bob", c.points, base, kInAirlock1);
  EXPECT_EQ(RunUntil([&] { return Gone(h); }, 10) > 0, c.taken);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), c.taken ? Crew{"-Bob-30-70-80"} : Crew{});
}

// Under the visiting ship's module, class names are free to choose.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CrewVesselShape,
    ::testing::Values(
        ShapeCase{"DataPointLast", "UMmuShape", {"Carry 0 0 0", "U-Mm 30 70 80"}, true},
        ShapeCase{"DataPointNotLast", "UMmuShape", {"U-Mm 30 70 80", "Carry 0 0 0"}, false},
        ShapeCase{"OnlyTheDataPoint", "UMmuShape", {"U-Mm 30 70 80"}, false},
        ShapeCase{"IdInOtherCase", "UMmuShape", {"Carry 0 0 0", "U-MM 30 70 80"}, false},
        ShapeCase{"ClassUMmuPilot", "UMmuPilot", {"Carry 0 0 0", "U-Mm 30 70 80"}, true},
        ShapeCase{"ClassLowerCase", "ummu", {"Carry 0 0 0", "U-Mm 30 70 80"}, false},
        ShapeCase{"ClassOther", "Visitor", {"Carry 0 0 0", "U-Mm 30 70 80"}, false}),
    [](const ::testing::TestParamInfo<ShapeCase>& p) { return std::string(p.param.what); });

TEST(Arrival, CrewVesselStillWaitingToOfferItsDataStaysOutside) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  // Made inside a crew airlock box, the add-on's crew vessel keeps its data
  // point back: its last child-side point is not the crew data point.
  // The base stands at the origin, unturned: its frame is the scenario's.
  OBJHANDLE waiting =
      MakeVessel("UMmu_Ann", "UMmu", {"STATUS Landed", "RPOS -73.89719 -19.971 620.3109"});
  std::string lastChild;
  for (const sim::AttachmentView& a : W().Attachments(waiting)) {
    if (a.toparent) lastChild = a.id;
  }
  ASSERT_EQ(lastChild, "UMmuWait");
  EXPECT_EQ(RunUntil([&] { return Gone(waiting); }, 10), -1);
  EXPECT_TRUE(SavedCrew(box, "Dunehold").empty());
}

TEST(Arrival, CrashInTheSameFrameWritesItsMessageLast) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE crew = WalkingCrew("UMmu_Bob", {30, 70, 80}, base, kInAirlock1);
  W().SetGroundContact(base, true);
  W().SetHorizonAirspeed(base, _V(0, -5, 0));
  ASSERT_GT(RunUntil([&] { return Gone(crew); }), 0);
  EXPECT_STREQ(W().DebugLine(), "Oooh no ! Crash - All crew aboard killed");
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"-Bob-30-0-80"});
}

// ------------------------------------------------------------------ transfer

TEST(Transfer, VesselAddressedToTheBaseBringsTheRecordMemberAndLeavesTheFocus) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE other = MakeBase("Outpost", {});
  W().SetFocus(other);
  box.WriteFile(kTransferFile, ExchangeRecord("UMmu_Sci-Rhys Tannery", 25, 70, 45));
  // The data point differs from the record: the record is what counts.
  OBJHANDLE transfer = TransferVessel("Dunehold", _V(1, 1, 1), base);

  ASSERT_GT(RunUntil([&] { return Gone(transfer); }), 0);
  EXPECT_FALSE(box.Exists(kTransferFile));
  EXPECT_EQ(W().Focus(), other);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Sci-Rhys_Tannery-25-70-45"});
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 45, 1e-3);
  W().SetFocus(base);
  W().Frame(kFrame);
  EXPECT_STREQ(W().DebugLine(), "Sci \"Rhys Tannery\" aged 25 was transfered to our ship");
}

TEST(Transfer, MemberSentByADockedBaseComesAboard) {
  Sandbox box;
  OBJHANDLE sender = MakeBase("Sender", {"Sci-Rhys_Tannery-25-70-45"});
  OBJHANDLE receiver = MakeBase("Receiver", {});
  W().AddDock(sender, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
  W().AddDock(receiver, _V(0, 0, 0), _V(0, 0, -1), _V(0, 1, 0));
  std::string error;
  ASSERT_TRUE(W().Dock(sender, 0, receiver, 0, &error)) << error;
  OpenAirlock(sender);
  OpenAirlock(receiver);
  W().SetFocus(sender);
  W().KeyDown(OAPI_KEY_E, nullptr);
  OBJHANDLE transfer = W().VesselByName("UMmuTReceiver");
  ASSERT_NE(transfer, nullptr);
  EXPECT_TRUE(box.Exists(kTransferFile));

  ASSERT_GT(RunUntil([&] { return Gone(transfer); }), 0);
  EXPECT_FALSE(box.Exists(kTransferFile));
  EXPECT_EQ(W().Focus(), sender);
  EXPECT_TRUE(SavedCrew(box, "Sender").empty());
  EXPECT_EQ(SavedCrew(box, "Receiver"), Crew{"Sci-Rhys_Tannery-25-70-45"});
  EXPECT_NEAR(W().EmptyMass(receiver), kEmptyBase + 45, 1e-3);
}

TEST(Transfer, VesselAddressedToAnotherVesselEndsTheScan) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  box.WriteFile(kTransferFile, ExchangeRecord("UMmu_Sci-Rhys Tannery", 25, 70, 45));
  OBJHANDLE foreign = TransferVessel("Elsewhere", _V(25, 70, 45), base);
  OBJHANDLE walker = WalkingCrew("UMmu_Bob", {30, 70, 80}, base, kInAirlock1);

  EXPECT_EQ(RunUntil([&] { return Gone(walker); }, 20), -1);
  EXPECT_FALSE(Gone(foreign));
  EXPECT_TRUE(box.Exists(kTransferFile));

  oapiDeleteVessel(foreign);
  ASSERT_GT(RunUntil([&] { return Gone(walker); }), 0);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"-Bob-30-70-80"});
}

// ------------------------------------------------------------------ no member is lost

TEST(Arrival, FullRosterLeavesTheCrewVesselOutsideUntilASeatIsFree) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {"Capt-Ann-30-70-80", "Eng-Cy-32-72-82"});
  OpenAirlock(base);
  OBJHANDLE crew = WalkingCrew("UMmu_Bob", {31, 71, 81}, base, kInAirlock1);
  W().SetFocus(crew);
  EXPECT_EQ(RunUntil([&] { return Gone(crew); }, 20), -1);
  EXPECT_EQ(W().Focus(), crew);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), (Crew{"Capt-Ann-30-70-80", "Eng-Cy-32-72-82"}));
  W().SetFocus(base);
  W().Frame(kFrame);
  EXPECT_EQ(std::string(W().DebugLine()).find("entered"), std::string::npos);

  // Ann walks out (key E on slot 0); her seat takes Bob in.
  W().SetFocus(base);
  W().KeyDown(OAPI_KEY_E, nullptr);
  ASSERT_GT(RunUntil([&] { return Gone(crew); }), 0);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), (Crew{"Eng-Cy-32-72-82", "-Bob-31-71-81"}));
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 82 + 81, 1e-3);
}

TEST(Transfer, FullRosterKeepsTheRecordAndTheTransferVessel) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {"Capt-Ann-30-70-80", "Eng-Cy-32-72-82"});
  OpenAirlock(base);
  const std::string record = ExchangeRecord("UMmu_Sci-Rhys Tannery", 25, 70, 45);
  box.WriteFile(kTransferFile, record);
  OBJHANDLE transfer = TransferVessel("Dunehold", _V(25, 70, 45), base);
  EXPECT_EQ(RunUntil([&] { return Gone(transfer); }, 20), -1);
  EXPECT_EQ(box.ReadFile(kTransferFile), record);
  EXPECT_EQ(SavedCrew(box, "Dunehold").size(), 2u);
}

struct BadRecordCase {
  const char* what;
  bool writeFile;
  size_t length;      // bytes of the record written
  bool unterminated;  // name field without an end mark
  const char* name;   // the record's name field
};
void PrintTo(const BadRecordCase& c, std::ostream* os) { *os << c.what; }

class BadTransferRecord : public ::testing::TestWithParam<BadRecordCase> {};

TEST_P(BadTransferRecord, IsNotTakenInAndNoOlderRecordIsUsed) {
  const BadRecordCase& c = GetParam();
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  // A first transfer leaves its record in the module's record buffer.
  box.WriteFile(kTransferFile, ExchangeRecord("UMmu_Sci-Rhys Tannery", 25, 70, 45));
  OBJHANDLE first = TransferVessel("Dunehold", _V(25, 70, 45), base);
  ASSERT_GT(RunUntil([&] { return Gone(first); }), 0);

  std::string bad;
  if (c.writeFile) {
    bad = ExchangeRecord(c.name, 27, 67, 55);
    if (c.unterminated) std::memset(&bad[0], 'A', 40);
    bad = bad.substr(0, c.length);
    box.WriteFile(kTransferFile, bad);
  }
  OBJHANDLE second = TransferVessel("Dunehold", _V(27, 67, 55), base);
  EXPECT_EQ(RunUntil([&] { return Gone(second); }, 20), -1);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Sci-Rhys_Tannery-25-70-45"});
  // Mended: a refused record was deleted all the same, so nobody could ever
  // take its member in. What the base does not take stays where it was.
  EXPECT_EQ(box.Exists(kTransferFile), c.writeFile);
  if (c.writeFile) {
    EXPECT_EQ(box.ReadFile(kTransferFile), bad);
  }

  // Once a whole record is there, the waiting transfer vessel comes in.
  box.WriteFile(kTransferFile, ExchangeRecord("UMmu_Eng-Bram Oakhill", 27, 67, 55));
  ASSERT_GT(RunUntil([&] { return Gone(second); }), 0);
  EXPECT_EQ(SavedCrew(box, "Dunehold"),
            (Crew{"Sci-Rhys_Tannery-25-70-45", "Eng-Bram_Oakhill-27-67-55"}));
}

INSTANTIATE_TEST_SUITE_P(
    Records, BadTransferRecord,
    ::testing::Values(BadRecordCase{"missing", false, 0, false, ""},
                      BadRecordCase{"short", true, 103, false, "UMmu_Eng-Bram Oakhill"},
                      BadRecordCase{"unterminated", true, 104, true, ""},
                      BadRecordCase{"nameless", true, 104, false, "UMmu_Eng-"}),
    [](const ::testing::TestParamInfo<BadRecordCase>& p) { return std::string(p.param.what); });

// Mended: a role came aboard as the record had it, so a tab, a line end or
// another character that a scenario line cannot carry broke the saved crew
// line, and the member was gone after the next load. Such characters become
// blanks on the way in, which the crew line writes as '_'.
TEST(Transfer, ARoleThatAScenarioLineCannotCarryIsCleanedOnTheWayIn) {
  const struct {
    const char* role;
    const char* saved;
  } cases[] = {
      {"A\tB", "A_B-Bob-30-70-80"},
      {"A\nB", "A_B-Bob-30-70-80"},
      {"A\rB", "A_B-Bob-30-70-80"},
      {"\x1A\x7F", "__-Bob-30-70-80"},
  };
  for (const auto& c : cases) {
    Sandbox box;
    OBJHANDLE base = MakeBase("Dunehold", {});
    OpenAirlock(base);
    box.WriteFile(kTransferFile,
                  ExchangeRecord(std::string("UMmu_") + c.role + "-Bob", 30, 70, 80));
    OBJHANDLE transfer = TransferVessel("Dunehold", _V(30, 70, 80), base);
    ASSERT_GT(RunUntil([&] { return Gone(transfer); }), 0);
    EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{c.saved});
    std::string error;
    ASSERT_TRUE(W().LoadScenario(box.Path("saved.scn"), &error)) << error;
    EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{c.saved});
  }
}

TEST(Arrival, CrewVesselNameLongerThanTheArrivalNameHoldsIsSkipped) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  const std::string longest = "UMmu_Eng-" + std::string(30, 'a');  // 39 characters
  OBJHANDLE tooLong = WalkingCrew(longest + "b", {30, 70, 80}, base, kInAirlock1);
  OBJHANDLE fits = WalkingCrew(longest, {31, 71, 81}, base, kInAirlock1);
  ASSERT_GT(RunUntil([&] { return Gone(fits); }), 0);
  EXPECT_EQ(RunUntil([&] { return Gone(tooLong); }, 10), -1);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Eng-" + std::string(25, 'a') + "-31-71-81"});
}

TEST(Arrival, CrewVesselWithoutAMemberNameIsLeftOutsideAndHoldsNobodyUp) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  OpenAirlock(base);
  OBJHANDLE nameless = WalkingCrew("UMmu_Eng-", {30, 70, 80}, base, kInAirlock1);
  OBJHANDLE named = WalkingCrew("UMmu_Bob", {31, 71, 81}, base, kInAirlock1);
  ASSERT_GT(RunUntil([&] { return Gone(named); }), 0);
  EXPECT_EQ(RunUntil([&] { return Gone(nameless); }, 10), -1);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"-Bob-31-71-81"});
}

TEST(Transfer, NameThatMayHaveBeenCutIsNotTakenForTheBaseName) {
  Sandbox box;
  // The scan reads object names into 95 bytes: "UMmuT" and 89 characters.
  const std::string baseName(89, 'D');
  OBJHANDLE base = MakeBase(baseName, {});
  OpenAirlock(base);
  box.WriteFile(kTransferFile, ExchangeRecord("UMmu_Sci-Rhys Tannery", 25, 70, 45));
  OBJHANDLE longer = TransferVessel(baseName + "X", _V(25, 70, 45), base);
  EXPECT_EQ(RunUntil([&] { return Gone(longer); }, 20), -1);
  EXPECT_TRUE(box.Exists(kTransferFile));
  EXPECT_TRUE(SavedCrew(box, baseName).empty());
}

}  // namespace
