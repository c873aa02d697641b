// The visiting ship "Visitor" as a full member of the crew protocol, with a
// crew code of its own: it takes in transfer vessels addressed to it, sends
// its members across to a docked vessel or out by EVA, and never loses or
// doubles a member it sent. Seen as the host sees it: vessels, files, masses,
// published crew airlocks and saved lines.
#include <algorithm>
#include <filesystem>

#include "crew_fixture.h"

namespace crewtest {
namespace {

const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";
const char kTransferFile[] = "config/UMmutmpT.cfg";
const char kEvaFile[] = "config/UMmutmp.cfg";
constexpr double kScanFrame = 0.3;  // longer than the quarter second between checks
constexpr double kShipMass = 10000;
// Age and pulse outside what a transfer carries (the record says 41 and 60):
// coming back, he must be himself again.
const char kOldTimer[] = "Sci-Old_Timer-130-150-80";

// Free seats as the ship publishes them on its crew airlock.
double FreeSeats(Scene& s, OBJHANDLE ship) { return s.CrewAirlock(ship).rot.z; }

// Base1 with a docking port, Ship1 (a Visitor) docked at it; the base's
// Airlock1 goes with port 0. One long frame first, so that the base's own
// arrival scan starts from a known point.
struct Docked {
  explicit Docked(std::vector<std::string> shipLines = {kOpenLock},
                  std::vector<std::string> baseLines = {}) {
    base = baseLines.empty() ? s.MakeBase("Base1") : s.MakeBase("Base1", baseLines);
    s.w.AddDock(base, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
    shipLines.push_back("DOCK 0 0 0");
    ship = s.MakeVessel("Ship1", "Visitor", shipLines);
    std::string error;
    EXPECT_TRUE(s.w.Dock(base, 0, ship, 0, &error)) << error;
    s.w.Frame(kScanFrame);
  }

  std::string OnBase(DWORD key) {
    s.w.SetFocus(base);
    return s.Press(key);
  }
  std::string OnShip(DWORD key) {
    s.w.SetFocus(ship);
    return s.Press(key);
  }

  Scene s;
  OBJHANDLE base = nullptr, ship = nullptr;
};

TEST(VisitorCrew, AMemberGoesIntoTheDockedVisitorAndComesBackToTheBaseAsHimself) {
  Docked t;
  t.OnBase(OAPI_KEY_A);
  t.OnBase(OAPI_KEY_1);  // Bram Oakhill, Eng, 27, 67, 55 kg
  ASSERT_EQ(t.OnBase(OAPI_KEY_E), "Transfer to docked ship Ok - Bram Oakhill transfered");
  ASSERT_NE(t.s.w.VesselByName("UMmuTShip1"), nullptr);

  t.s.w.Frame(kScanFrame);
  EXPECT_EQ(t.s.w.VesselByName("UMmuTShip1"), nullptr);
  EXPECT_FALSE(t.s.sb.Exists(kTransferFile));
  EXPECT_EQ(FreeSeats(t.s, t.ship), 3);
  EXPECT_NEAR(t.s.w.EmptyMass(t.ship), kShipMass + 55, 1e-9);
  EXPECT_EQ(SavedValues(t.s.w, t.ship, "UMMUCREW"),
            std::vector<std::string>{"Eng-Bram_Oakhill-27-67-55"});
  EXPECT_EQ(t.OnBase(OAPI_KEY_S), Souls(1, "Base1"));

  // Back with the ship's own key E, into the base's open Airlock1.
  EXPECT_EQ(t.OnShip(OAPI_KEY_E), "Bram Oakhill transfers to Base1");
  OBJHANDLE carrier = t.s.w.VesselByName("UMmuTBase1");
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(t.s.w.ClassOf(carrier), "UMmu");
  VECTOR3 pos, vel;
  t.s.w.StatusIn(carrier, t.base, &pos, &vel);
  ExpectNear(pos, _V(-73.5, -10.5, 620.5), 1e-6, "centre of Airlock1's box");
  std::vector<sim::AttachmentView> points = t.s.ChildPoints(carrier);
  ASSERT_FALSE(points.empty());
  EXPECT_EQ(points.back().id, "U-Mm");
  ExpectNear(points.back().pos, _V(27, 67, 55), 0, "age, pulse, weight");
  Record r = ReadRecord(t.s.sb, kTransferFile);
  EXPECT_EQ(r.name, "UMmu_Eng-Bram Oakhill");
  EXPECT_EQ(r.mesh, "");
  EXPECT_EQ(r.age, 27);
  EXPECT_EQ(r.pulse, 67);
  EXPECT_EQ(r.parameter, 100);
  EXPECT_EQ(r.weight, 55);
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(r.ejectFlag, 0);
  EXPECT_EQ(FreeSeats(t.s, t.ship), 4);
  EXPECT_NEAR(t.s.w.EmptyMass(t.ship), kShipMass, 1e-9);

  // The base takes him in; its deletion of the carrier lands at the end of
  // the frame, so the ship sees both gone, and him arrived, at its next check.
  t.s.w.Frame(kScanFrame);
  EXPECT_EQ(t.s.w.VesselByName("UMmuTBase1"), nullptr);
  EXPECT_FALSE(t.s.sb.Exists(kTransferFile));
  t.s.w.Frame(kScanFrame);
  EXPECT_EQ(t.s.w.DebugLine(), std::string("Bram Oakhill arrived in Base1"));
  EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUCREW").empty());
  EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUTRANSFER").empty());
  EXPECT_EQ(t.OnBase(OAPI_KEY_S), Souls(2, "Base1"));
  std::vector<std::string> crew = SavedValues(t.s.w, t.base, "UMMUCREW");
  EXPECT_EQ(std::count(crew.begin(), crew.end(), "Eng-Bram_Oakhill-27-67-55"), 1);
  EXPECT_EQ(std::count(crew.begin(), crew.end(), "Capt-Jory_Penmark-41-65-74"), 1);
}

// What the ship finds addressed to it is taken only when it is a whole record
// of a member and the ship has an open crew airlock and a free seat; anything
// else stays exactly where it is, for whoever it belongs to.
TEST(VisitorCrew, TakesInOnlyAWholeRecordAddressedToItAndLeavesEverythingElse) {
  const std::string rhys = RecordBytes("UMmu_Sci-Rhys Tannery", 25, 70, 45);
  struct Case {
    const char* label;
    std::vector<std::string> shipLines;
    std::string transferName, transferClass, file;
    std::string taken;  // the member token saved afterwards; "" when nothing is taken
  } cases[] = {
      {"whole record", {kOpenLock}, "UMmuTShip1", "UMmu", rhys, "Sci-Rhys_Tannery-25-70-45"},
      {"no role",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Bob", 30, 70, 80),
       "-Bob-30-70-80"},
      // A tab in the role would break the saved line; the name is cut to 25
      // and cleaned.
      {"cleaned",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_E\tg-O'Hara Quint-Longfellow Xy", 120, 0, 300),
       "E_g-O_Hara_Quint_Longfellow_X-120-0-300"},
      // Numbers no sender writes (its age and pulse travel as 0-120 and
      // 0-140): garbled on the way, so not the member's own.
      {"age and pulse -1",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Sci-Rhys Tannery", -1, -1, 45),
       ""},
      {"age 121",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Sci-Rhys Tannery", 121, 70, 45),
       ""},
      {"pulse 141",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Sci-Rhys Tannery", 25, 141, 45),
       ""},
      {"weight 400",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Sci-Rhys Tannery", 25, 70, 400),
       ""},
      {"short file", {kOpenLock}, "UMmuTShip1", "UMmu", rhys.substr(0, 103), ""},
      {"long file", {kOpenLock}, "UMmuTShip1", "UMmu", rhys + "x", ""},
      {"name without end mark",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes(std::string("UMmu_Sci-") + std::string(31, 'R'), 25, 70, 45),
       ""},
      {"no member name",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("UMmu_Sci-", 25, 70, 45),
       ""},
      {"not a crew record",
       {kOpenLock},
       "UMmuTShip1",
       "UMmu",
       RecordBytes("Sci-Rhys Tannery", 25, 70, 45),
       ""},
      {"crew airlock closed", {"CREWLOCK 0 -2 2 -1 1 3 5 4"}, "UMmuTShip1", "UMmu", rhys, ""},
      {"no free seat",
       {"CREWLOCK 1 -2 2 -1 1 3 5 1", "UMMUCREW Capt-Jory_Penmark-41-65-74"},
       "UMmuTShip1",
       "UMmu",
       rhys,
       ""},
      {"addressed to another ship", {kOpenLock}, "UMmuTShip2", "UMmu", rhys, ""},
      {"letter case of the name", {kOpenLock}, "UMmuTship1", "UMmu", rhys, ""},
      {"not a crew vessel", {kOpenLock}, "UMmuTShip1", "Visitor", rhys, ""},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE ship = s.MakeVessel("Ship1", "Visitor", c.shipLines);
    const double mass = s.w.EmptyMass(ship), seats = FreeSeats(s, ship);
    const std::vector<std::string> crew = SavedValues(s.w, ship, "UMMUCREW");
    OBJHANDLE carrier = s.MakeVessel(c.transferName, c.transferClass);
    s.sb.WriteFile(kTransferFile, c.file);
    s.w.Frame(kScanFrame);
    s.w.Frame(kScanFrame);
    if (!c.taken.empty()) {
      EXPECT_FALSE(s.w.IsVessel(carrier)) << c.label;
      EXPECT_FALSE(s.sb.Exists(kTransferFile)) << c.label;
      EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"), std::vector<std::string>{c.taken}) << c.label;
      EXPECT_EQ(FreeSeats(s, ship), seats - 1) << c.label;
      const double weight = std::stod(c.taken.substr(c.taken.rfind('-') + 1));
      EXPECT_NEAR(s.w.EmptyMass(ship), mass + weight, 1e-9) << c.label;
    } else {
      EXPECT_TRUE(s.w.IsVessel(carrier)) << c.label;
      EXPECT_EQ(s.sb.ReadFile(kTransferFile), c.file) << c.label;
      EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"), crew) << c.label;
      EXPECT_EQ(FreeSeats(s, ship), seats) << c.label;
      EXPECT_EQ(s.w.EmptyMass(ship), mass) << c.label;
    }
  }
}

// The ship's own transfer waits in a vessel and a file it does not own. As
// long as both can still reach the receiver it waits; when either cannot, the
// member comes back with their own data, exactly once; when both are gone, the
// receiver took the member and the ship forgets the transfer.
TEST(VisitorCrew, ItsWaitingTransferEndsWithTheMemberInExactlyOnePlace) {
  struct Case {
    const char* label;
    void (*fault)(Docked&);
    int framesBeforeBack;  // 0: the member does not come back
    bool otherRecordStays;
  } cases[] = {
      {"receiver deleted", [](Docked& t) { oapiDeleteVessel(t.base, nullptr); }, 1, false},
      {"transfer vessel deleted",
       [](Docked& t) { oapiDeleteVessel(t.s.w.VesselByName("UMmuTBase1"), nullptr); }, 1, false},
      {"record removed", [](Docked& t) { t.s.sb.Remove(kTransferFile); }, 2, false},
      {"another member's record",
       [](Docked& t) {
         t.s.sb.WriteFile(kTransferFile, RecordBytes("UMmu_Doc-Mika Solvane", 45, 70, 45));
       },
       2, true},
      {"taken by the receiver",
       [](Docked& t) {
         t.s.sb.Remove(kTransferFile);
         oapiDeleteVessel(t.s.w.VesselByName("UMmuTBase1"), nullptr);
       },
       0, false},
  };
  for (const Case& c : cases) {
    Docked t({kOpenLock, std::string("UMMUCREW ") + kOldTimer},
             {"UMMUCREW Capt-Jory_Penmark-41-65-74"});
    t.OnBase(OAPI_KEY_A);
    ASSERT_EQ(t.OnShip(OAPI_KEY_E), "Old Timer transfers to Base1") << c.label;
    EXPECT_EQ(ReadRecord(t.s.sb, kTransferFile).age, 41) << c.label;
    EXPECT_EQ(ReadRecord(t.s.sb, kTransferFile).pulse, 60) << c.label;
    t.OnBase(OAPI_KEY_A);  // the base's airlock closes: it takes nobody in
    t.s.w.SetFocus(t.ship);
    EXPECT_EQ(SavedValues(t.s.w, t.ship, "UMMUTRANSFER"),
              std::vector<std::string>{std::string(kOldTimer) + " UMmuTBase1"})
        << c.label;

    c.fault(t);
    for (int i = 1; i < c.framesBeforeBack; ++i) {
      t.s.w.Frame(kScanFrame);
      EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUCREW").empty()) << c.label << ": too early";
      EXPECT_NE(t.s.w.VesselByName("UMmuTBase1"), nullptr) << c.label;
    }
    t.s.w.Frame(kScanFrame);
    const std::string said = t.s.w.DebugLine();
    for (int i = 0; i < 4; ++i) t.s.w.Frame(kScanFrame);

    EXPECT_EQ(t.s.w.VesselByName("UMmuTBase1"), nullptr) << c.label;
    EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUTRANSFER").empty()) << c.label;
    if (c.framesBeforeBack == 0) {
      EXPECT_EQ(said, "Old Timer arrived in Base1") << c.label;
      EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUCREW").empty()) << c.label;
      EXPECT_NEAR(t.s.w.EmptyMass(t.ship), kShipMass, 1e-9) << c.label;
      continue;
    }
    EXPECT_EQ(said, "Old Timer is back aboard Ship1") << c.label;
    EXPECT_EQ(SavedValues(t.s.w, t.ship, "UMMUCREW"), std::vector<std::string>{kOldTimer})
        << c.label;
    EXPECT_NEAR(t.s.w.EmptyMass(t.ship), kShipMass + 80, 1e-9) << c.label;
    EXPECT_EQ(FreeSeats(t.s, t.ship), 3) << c.label;
    if (c.otherRecordStays) {
      EXPECT_EQ(ReadRecord(t.s.sb, kTransferFile).name, "UMmu_Doc-Mika Solvane") << c.label;
    } else {
      EXPECT_FALSE(t.s.sb.Exists(kTransferFile)) << c.label;
    }
  }
}

// A scenario saved while the ship's transfer waits: after loading it, the
// member ends in exactly one place, whatever became of the file meanwhile.
TEST(VisitorCrew, AWaitingTransferSavedAndLoadedLosesAndDoublesNobody) {
  struct Case {
    const char* label;
    bool removeFile, writeOther;
    bool comesBack;
  } cases[] = {
      {"record as saved", false, false, false},
      {"record gone", true, false, true},
      {"another member's record", false, true, true},
  };
  for (const Case& c : cases) {
    Docked t({kOpenLock, std::string("UMMUCREW ") + kOldTimer},
             {"UMMUCREW Capt-Jory_Penmark-41-65-74"});
    t.OnBase(OAPI_KEY_A);
    ASSERT_EQ(t.OnShip(OAPI_KEY_E), "Old Timer transfers to Base1") << c.label;
    std::string error;
    ASSERT_TRUE(t.s.w.SaveScenario(t.s.sb.Path("waiting.scn"), &error)) << error;
    EXPECT_NE(t.s.sb.ReadFile("waiting.scn")
                  .find(std::string("  UMMUTRANSFER ") + kOldTimer + " UMmuTBase1\n"),
              std::string::npos)
        << c.label;
    if (c.removeFile) t.s.sb.Remove(kTransferFile);
    if (c.writeOther) {
      t.s.sb.WriteFile(kTransferFile, RecordBytes("UMmu_Doc-Mika Solvane", 45, 70, 45));
    }

    ASSERT_TRUE(t.s.w.LoadScenario(t.s.sb.Path("waiting.scn"), &error)) << error;
    t.base = t.s.w.VesselByName("Base1");
    t.ship = t.s.w.VesselByName("Ship1");
    // A stranger's record must not be taken in by anyone: it goes at once.
    if (c.writeOther) {
      EXPECT_FALSE(t.s.sb.Exists(kTransferFile)) << c.label;
    }
    t.OnBase(OAPI_KEY_A);  // crew airlocks come back closed
    for (int i = 0; i < 4; ++i) t.s.w.Frame(kScanFrame);

    EXPECT_EQ(t.s.w.VesselByName("UMmuTBase1"), nullptr) << c.label;
    EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUTRANSFER").empty()) << c.label;
    const std::vector<std::string> inBase = SavedValues(t.s.w, t.base, "UMMUCREW");
    const std::vector<std::string> inShip = SavedValues(t.s.w, t.ship, "UMMUCREW");
    const long inBaseCount = std::count_if(inBase.begin(), inBase.end(), [](const std::string& v) {
      return v.find("Old_Timer") != std::string::npos;
    });
    if (c.comesBack) {
      EXPECT_EQ(inShip, std::vector<std::string>{kOldTimer}) << c.label;
      EXPECT_EQ(inBaseCount, 0) << c.label;
    } else {
      // The base took him in as the record carried him.
      EXPECT_TRUE(inShip.empty()) << c.label;
      EXPECT_EQ(inBase,
                (std::vector<std::string>{"Capt-Jory_Penmark-41-65-74", "Sci-Old_Timer-41-60-80"}))
          << c.label;
    }
    for (const std::string& v : inShip) EXPECT_EQ(v.find("Mika"), std::string::npos) << c.label;
  }
}

// Saving first settles a transfer whose vessel is already gone, with no frame
// between: a finished transfer is never saved as waiting.
TEST(VisitorCrew, ASaveNeverKeepsAFinishedTransferWaiting) {
  struct Case {
    const char* label;
    bool recordLeft;  // only the vessel went: the member comes back
  } cases[] = {{"taken by the receiver", false}, {"vessel deleted", true}};
  for (const Case& c : cases) {
    Docked t({kOpenLock, std::string("UMMUCREW ") + kOldTimer},
             {"UMMUCREW Capt-Jory_Penmark-41-65-74"});
    t.OnBase(OAPI_KEY_A);
    ASSERT_EQ(t.OnShip(OAPI_KEY_E), "Old Timer transfers to Base1") << c.label;
    if (!c.recordLeft) t.s.sb.Remove(kTransferFile);
    oapiDeleteVessel(t.s.w.VesselByName("UMmuTBase1"), nullptr);

    EXPECT_TRUE(SavedValues(t.s.w, t.ship, "UMMUTRANSFER").empty()) << c.label;
    EXPECT_EQ(SavedValues(t.s.w, t.ship, "UMMUCREW"),
              c.recordLeft ? std::vector<std::string>{kOldTimer} : std::vector<std::string>{})
        << c.label;
    EXPECT_FALSE(t.s.sb.Exists(kTransferFile)) << c.label;
  }
}

// The roster in its own lines: read back exactly, with the mass and the
// seats it stands for; lines that are not a member go to the host.
TEST(VisitorCrew, ItsRosterGoesThroughSaveAndLoadExactly) {
  const std::vector<std::string> members = {"Capt-Jory_Penmark-41-65-74", "-Mika_Solvane-45-70-45",
                                            "A_B-___-140-0-300", "Eng-Bram_Oakhill-1-180-5"};
  std::vector<std::string> lines = {kOpenLock, "CREWLOCK 0 10 20 10 20 10 20 9"};
  for (const std::string& m : members) lines.push_back("UMMUCREW " + m);
  for (const char* notOurs : {"UMMUCREW Doc-Ann_Lee-0-70-80", "UMMUCREW Doc-Ann_Lee-41-70-301",
                              "UMMUCREW Doc-Ann_Lee-41-70", "UMMUCREW Doc-Ann_Lee-41-70-80-1",
                              "UMMUCREW Doc-Ann_Lee-4x-70-80", "UMMUCREW Doc--41-70-80",
                              "UMMUCREW Doc-Ann_Lee-41-70-80 more"})
    lines.push_back(notOurs);
  lines.push_back("UMMUCREW " + std::string(300, 'x') + "-Ann-41-70-80");
  Scene s;
  OBJHANDLE ship = s.MakeVessel("Ship1", "Visitor", lines);
  const double weights = 74 + 45 + 300 + 5;
  EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass + weights, 1e-9);
  EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"), members);
  EXPECT_EQ(SavedValues(s.w, ship, "CREWLOCK"),
            (std::vector<std::string>{"1 -2 2 -1 1 3 5 4", "0 10 20 10 20 10 20 9"}));
  // Both crew airlocks publish the ship's seats, those of the first.
  for (const sim::AttachmentView& a : s.w.Attachments(ship)) {
    if (a.id == "UMmu") {
      EXPECT_EQ(a.rot.z, 0);
    }
  }

  OBJHANDLE again = s.MakeVessel("Ship2", "Visitor", s.w.SavedLines(ship));
  EXPECT_EQ(SavedValues(s.w, again, "UMMUCREW"), members);
  EXPECT_NEAR(s.w.EmptyMass(again), kShipMass + weights, 1e-9);
  for (const char* key : {"CREWLOCK", "UMMUTRANSFER"})
    EXPECT_EQ(SavedValues(s.w, again, key), SavedValues(s.w, ship, key)) << key;

  // The role's blank and the name of blanks, as the keys tell them.
  s.w.SetFocus(again);
  s.Press(OAPI_KEY_1);
  EXPECT_EQ(s.Press(OAPI_KEY_1), "Selected A B    , aged 140 (3 of 4)");
}

// The ship's own lines are for people to edit too: their numbers are plain
// decimal where that is exact, and read back as they were.
TEST(VisitorCrew, ItsSavedNumbersArePlainDecimalAndLoadAgain) {
  Scene s;
  OBJHANDLE ship =
      s.MakeVessel("Ship1", "Visitor",
                   {"ATTACH APR1 0.00005 -630 17.28", "CREWLOCK 1 -0.000125 2 -1 1 3 1e-09 4"});
  EXPECT_EQ(SavedValues(s.w, ship, "ATTACH"),
            (std::vector<std::string>{"APR1 0.00005 -630 17.28"}));
  EXPECT_EQ(SavedValues(s.w, ship, "CREWLOCK"),
            (std::vector<std::string>{"1 -0.000125 2 -1 1 3 1e-09 4"}));
  OBJHANDLE again = s.MakeVessel("Ship2", "Visitor", s.w.SavedLines(ship));
  for (const char* key : {"ATTACH", "CREWLOCK"})
    EXPECT_EQ(SavedValues(s.w, again, key), SavedValues(s.w, ship, key)) << key;
}

// Members beyond the seats, and a member saved on the way back, wait for a
// seat and come in as soon as one is free.
TEST(VisitorCrew, AMemberOnTheWayBackWaitsForAFreeSeat) {
  Scene s;
  OBJHANDLE ship =
      s.MakeVessel("Ship1", "Visitor",
                   {"UMMUCREW Capt-Jory_Penmark-41-65-74", "UMMUCREW Eng-Bram_Oakhill-27-67-55",
                    "UMMUTRANSFER -Mika_Solvane-45-70-45", "CREWLOCK 1 -2 2 -1 1 3 5 1"});
  s.w.SetFocus(ship);
  s.w.Frame(kScanFrame);
  EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"),
            std::vector<std::string>{"Capt-Jory_Penmark-41-65-74"});
  EXPECT_EQ(SavedValues(s.w, ship, "UMMUTRANSFER"),
            (std::vector<std::string>{"-Mika_Solvane-45-70-45", "Eng-Bram_Oakhill-27-67-55"}));
  EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass + 74, 1e-9);
  EXPECT_EQ(s.Press(OAPI_KEY_S),
            "Ship1: 1 aboard, 0 free seats, crew airlock open, 2 waiting for a seat");

  EXPECT_EQ(s.Press(OAPI_KEY_E), "Jory Penmark left Ship1 by EVA");
  s.w.Frame(kScanFrame);
  EXPECT_EQ(s.w.DebugLine(), std::string("Mika Solvane is back aboard Ship1"));
  EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"), std::vector<std::string>{"-Mika_Solvane-45-70-45"});
  EXPECT_EQ(SavedValues(s.w, ship, "UMMUTRANSFER"),
            std::vector<std::string>{"Eng-Bram_Oakhill-27-67-55"});
  EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass + 45, 1e-9);
}

// EVA: the record is written before the crew vessel is made (the crew add-on
// reads it then), and a record that cannot be written keeps the member in.
TEST(VisitorCrew, AnEvaWritesTheRecordFirstAndGoesOutAtTheCrewAirlock) {
  struct Case {
    const char* label;
    const char* lock;
    bool unwritable;
    bool goesOut;
    const char* message;
  } cases[] = {
      {"out", kOpenLock, false, true, "Jory Penmark left Ship1 by EVA"},
      {"record unwritable", kOpenLock, true, false,
       "EVA refused: config\\UMmutmp.cfg cannot be written"},
      {"crew airlock closed", "CREWLOCK 0 -2 2 -1 1 3 5 4", false, false,
       "Ship1 crew airlock is closed, A opens it"},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE ship =
        s.MakeVessel("Ship1", "Visitor", {c.lock, "UMMUCREW Capt-Jory_Penmark-130-150-74"});
    s.w.SetRotation(ship, TurnedBase());
    s.w.SetFocus(ship);
    if (c.unwritable) std::filesystem::create_directories(s.sb.Path(kEvaFile));
    EXPECT_EQ(s.Press(OAPI_KEY_E), c.message) << c.label;
    OBJHANDLE walker = s.w.VesselByName("UMmu_Capt-Jory_Penmark");
    if (!c.goesOut) {
      EXPECT_EQ(walker, nullptr) << c.label;
      EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"),
                std::vector<std::string>{"Capt-Jory_Penmark-130-150-74"})
          << c.label;
      EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass + 74, 1e-9) << c.label;
      continue;
    }
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(s.w.ClassOf(walker), "UMmu");
    VECTOR3 pos, vel;
    s.w.StatusIn(walker, ship, &pos, &vel);
    ExpectNear(pos, _V(0, 0, 4), 1e-9, "centre of the crew airlock's box");
    ExpectNear(s.VelocityIn(walker, ship), _V(0, 0, 0), 1e-9, "no push");
    Record r = ReadRecord(s.sb, kEvaFile);
    EXPECT_EQ(r.name, "UMmu_Capt-Jory Penmark");
    EXPECT_EQ(r.mesh, "UMmu\\UMMu");
    EXPECT_EQ(r.age, 41);
    EXPECT_EQ(r.pulse, 60);
    EXPECT_EQ(r.parameter, 100);
    EXPECT_EQ(r.weight, 74);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(r.ejectFlag, 0);
    // The walker has its member from the record.
    EXPECT_EQ(SavedValues(s.w, walker, "CREWNAME"), std::vector<std::string>{r.name});
    EXPECT_EQ(SavedValues(s.w, walker, "WEIGHT"), std::vector<std::string>{"74"});
    EXPECT_TRUE(SavedValues(s.w, ship, "UMMUCREW").empty());
    EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass, 1e-9);
    EXPECT_EQ(FreeSeats(s, ship), 4);
  }
}

// Sending to a docked ship: what the receiver publishes decides, and nothing
// is made when the transfer is refused. Ship2, another Visitor, answers.
TEST(VisitorCrew, ATransferGoesOnlyToAReceiverThatCanTakeItsMemberIn) {
  struct Case {
    std::string receiver;
    std::vector<std::string> lines;
    const char* setUp;  // "under way": another transfer waits; "unwritable": the file cannot be
    std::string message;
  } cases[] = {
      {"Ship2",
       {"CREWLOCK 0 10 20 10 20 10 20 4", "CREWLOCK 1 -2 2 -1 1 3 5 4"},
       "",
       "Jory Penmark transfers to Ship2"},
      {std::string(33, 'R'), {kOpenLock}, "", "Jory Penmark transfers to " + std::string(33, 'R')},
      {std::string(34, 'R'),
       {kOpenLock},
       "",
       "Transfer refused: the name of " + std::string(34, 'R') + " is too long or holds a blank"},
      {"Ship Two",
       {kOpenLock},
       "",
       "Transfer refused: the name of Ship Two is too long or holds a blank"},
      {"Ship2",
       {"CREWLOCK 0 -2 2 -1 1 3 5 4"},
       "",
       "Transfer refused: crew airlock of Ship2 is closed"},
      {"Ship2", {"CREWLOCK 1 -2 2 -1 1 3 5 0.9"}, "", "Transfer refused: Ship2 is full"},
      {"Ship2", {"ATTACH UMmuX 0 0 0"}, "", "Transfer refused: Ship2 takes no crew"},
      {"Ship2", {kOpenLock}, "under way", "Transfer refused: another transfer is under way"},
      {"Ship2",
       {kOpenLock},
       "unwritable",
       "Transfer refused: config\\UMmutmpT.cfg cannot be written"},
  };
  for (const Case& c : cases) {
    const std::string label = c.receiver + " " + c.setUp;
    Scene s;
    OBJHANDLE ship = s.MakeVessel("Ship1", "Visitor",
                                  {kOpenLock, "UMMUCREW Capt-Jory_Penmark-41-65-74", "DOCK 0 0 0"});
    std::vector<std::string> lines = c.lines;
    lines.push_back("DOCK 0 0 0");
    OBJHANDLE receiver = s.MakeVessel(c.receiver, "Visitor", lines);
    std::string error;
    ASSERT_TRUE(s.w.Dock(ship, 0, receiver, 0, &error)) << error;
    s.w.SetRotation(receiver, TurnedBase());
    if (std::string(c.setUp) == "under way") s.MakeVessel("UMmuTElsewhere", "UMmu");
    if (std::string(c.setUp) == "unwritable") {
      std::filesystem::create_directories(s.sb.Path(kTransferFile));
    }
    const size_t crewVessels = s.VesselsOfClass("UMmu").size();
    s.w.SetFocus(ship);
    EXPECT_EQ(s.Press(OAPI_KEY_E), c.message) << label;

    OBJHANDLE carrier = s.w.VesselByName("UMmuT" + c.receiver);
    if (c.message.find("refused") != std::string::npos) {
      EXPECT_EQ(s.VesselsOfClass("UMmu").size(), crewVessels) << label;
      if (std::string(c.setUp) != "unwritable") {
        EXPECT_FALSE(s.sb.Exists(kTransferFile)) << label;
      }
      EXPECT_EQ(SavedValues(s.w, ship, "UMMUCREW"),
                std::vector<std::string>{"Capt-Jory_Penmark-41-65-74"})
          << label;
      EXPECT_NEAR(s.w.EmptyMass(ship), kShipMass + 74, 1e-9) << label;
      continue;
    }
    ASSERT_NE(carrier, nullptr) << label;
    VECTOR3 pos, vel;
    s.w.StatusIn(carrier, receiver, &pos, &vel);
    ExpectNear(pos, _V(0, 0, 4), 1e-9, label + ": centre of the open box");
    ExpectNear(s.VelocityIn(carrier, receiver), _V(0, 0, 0), 1e-9, label + ": no push");

    // The receiver, a crew code of the same kind, takes the member in; the
    // sender sees the transfer arrive and forgets it.
    s.w.Frame(kScanFrame);
    s.w.Frame(kScanFrame);
    EXPECT_FALSE(s.w.IsVessel(carrier)) << label;
    EXPECT_FALSE(s.sb.Exists(kTransferFile)) << label;
    EXPECT_EQ(SavedValues(s.w, receiver, "UMMUCREW"),
              std::vector<std::string>{"Capt-Jory_Penmark-41-65-74"})
        << label;
    EXPECT_TRUE(SavedValues(s.w, ship, "UMMUCREW").empty()) << label;
    EXPECT_TRUE(SavedValues(s.w, ship, "UMMUTRANSFER").empty()) << label;
    EXPECT_NEAR(s.w.EmptyMass(receiver), kShipMass + 74, 1e-9) << label;
  }
}

TEST(VisitorCrew, KeysSelectOpenAndTellOnlyWithTheFocus) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  OBJHANDLE ship =
      s.MakeVessel("Ship1", "Visitor",
                   {kOpenLock, "CREWLOCK 1 10 20 10 20 10 20 4",
                    "UMMUCREW Capt-Jory_Penmark-41-65-74", "UMMUCREW -Mika_Solvane-45-70-45"});
  s.w.SetFocus(ship);
  struct Step {
    DWORD key;
    const char* says;
  } steps[] = {
      {OAPI_KEY_S, "Ship1: 2 aboard, 2 free seats, crew airlock open"},
      {OAPI_KEY_1, "Selected Mika Solvane, aged 45 (2 of 2)"},
      {OAPI_KEY_1, "Selected Capt Jory Penmark, aged 41 (1 of 2)"},
      {OAPI_KEY_2, "Selected Mika Solvane, aged 45 (2 of 2)"},
      {OAPI_KEY_A, "Ship1 crew airlock closed"},
      {OAPI_KEY_E, "Ship1 crew airlock is closed, A opens it"},
      {OAPI_KEY_A, "Ship1 crew airlock open"},
      {OAPI_KEY_E, "Mika Solvane left Ship1 by EVA"},
      {OAPI_KEY_S, "Ship1: 1 aboard, 3 free seats, crew airlock open"},
      {OAPI_KEY_1, "Selected Capt Jory Penmark, aged 41 (1 of 1)"},
      {OAPI_KEY_E, "Jory Penmark left Ship1 by EVA"},
      {OAPI_KEY_1, "Nobody aboard Ship1"},
      {OAPI_KEY_E, "Nobody aboard Ship1"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(s.w.KeyDown(step.key, nullptr), 1) << step.says;
    EXPECT_EQ(s.w.DebugLine(), std::string(step.says));
    EXPECT_EQ(s.w.KeyUp(step.key, nullptr), 0) << step.says;
    if (step.key == OAPI_KEY_A) {
      const double door = std::string(step.says).find("open") != std::string::npos ? 1 : 0;
      for (const sim::AttachmentView& a : s.w.Attachments(ship)) {
        if (a.id == "UMmu") {
          EXPECT_EQ(a.rot.x, door) << step.says;
        }
      }
    }
  }
  EXPECT_NE(s.w.VesselByName("UMmu_Mika_Solvane"), nullptr);
  EXPECT_NE(s.w.VesselByName("UMmu_Capt-Jory_Penmark"), nullptr);
  EXPECT_EQ(s.w.KeyDown(OAPI_KEY_K, nullptr), 0);

  // The line goes with the focus and comes back with it.
  s.w.SetFocus(base);
  s.w.Frame(0);
  EXPECT_NE(s.w.DebugLine(), std::string("Nobody aboard Ship1"));
  s.w.SetFocus(ship);
  EXPECT_EQ(s.w.DebugLine(), std::string("Nobody aboard Ship1"));
}

}  // namespace
}  // namespace crewtest
