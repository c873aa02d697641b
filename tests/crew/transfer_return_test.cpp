// A member sent by transfer travels only in the transfer vessel and the one
// exchange file of the simulation. Whatever happens to either before the
// receiver takes them in, the member ends in exactly one roster with their
// own data, and the next transfer to a healthy receiver goes through.
#include <algorithm>

#include "crew_fixture.h"

namespace crewtest {
namespace {

const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";
const char kTransferFile[] = "config/UMmutmpT.cfg";
const char kJory[] = "Capt-Jory_Penmark-41-65-74";
const char kBram[] = "Eng-Bram_Oakhill-27-67-55";
const char kReturnMessage[] =
    "Capt \"Jory Penmark\" aged 41 came back aboard, the transfer did not arrive";
constexpr double kEmptyBase = 1.5e12;
constexpr double kScanFrame = 0.3;  // longer than the quarter second between checks

// Base1 with Jory and Bram; Ship1 docked at port 0 (Airlock1) and Ship2 at
// port 1 (Airlock2), both with an open crew airlock and four seats. Jory has
// just gone over to Ship1, and no frame has let Ship1 look for him yet.
struct SentJory {
  // With a walker: Ivo stands in Airlock1 before the transfer, waiting for a
  // seat, and comes before the transfer vessel in the vessel list.
  explicit SentJory(bool walker = false) {
    base = s.MakeBase("Base1");
    if (walker) {
      ivo = s.MakeVessel("UMmu_Sci-Ivo_Brannock", "UMmu", {"STATUS Landed", "DATAPOINT 45 70 45"});
      s.w.Place(ivo, base, _V(-73.89719, -19.971, 620.3109));
    }
    for (int i = 0; i < 2; ++i) s.w.AddDock(base, _V(10.0 * i, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
    ship1 = s.MakeVessel("Ship1", "Visitor", {kOpenLock, "DOCK 0 0 0"});
    ship2 = s.MakeVessel("Ship2", "Visitor", {kOpenLock, "DOCK 0 0 0"});
    std::string error;
    EXPECT_TRUE(s.w.Dock(base, 0, ship1, 0, &error)) << error;
    EXPECT_TRUE(s.w.Dock(base, 1, ship2, 0, &error)) << error;
    s.w.SetFocus(base);
    s.w.KeyDown(OAPI_KEY_A, nullptr);
    s.w.KeyDown(OAPI_KEY_E, nullptr);
    transfer = s.w.VesselByName("UMmuTShip1");
    EXPECT_NE(transfer, nullptr);
    record = s.sb.ReadFile(kTransferFile);
    EXPECT_EQ(record.size(), 104u);
  }

  // Frames long enough for every check, with the base's message after them.
  std::string Run(int frames) {
    for (int i = 0; i < frames; ++i) s.w.Frame(kScanFrame);
    return s.w.DebugLine();
  }

  int CountOf(const std::string& member) {
    const std::vector<std::string> crew = SavedValues(s.w, base, "UMMUCREW");
    return static_cast<int>(std::count(crew.begin(), crew.end(), member));
  }

  // Jory aboard once more, with his own data, and nothing left of the transfer.
  void ExpectJoryBack(const std::string& label) {
    EXPECT_EQ(CountOf(kJory), 1) << label;
    EXPECT_EQ(CountOf(kBram), 1) << label;
    EXPECT_EQ(s.w.VesselByName("UMmuTShip1"), nullptr) << label;
    EXPECT_TRUE(SavedValues(s.w, base, "UMMUTRANSFER").empty()) << label;
    EXPECT_NEAR(s.w.EmptyMass(base), kEmptyBase + 74 + 55, 1e-3) << label;
    EXPECT_EQ(s.CrewAirlock(base).rot.z, 0) << label;  // both seats taken again
  }

  // A later transfer to the healthy Ship2 goes through (slot 0 is Bram's
  // since Jory left it).
  void ExpectNextTransferGoes(const std::string& label) {
    s.w.SetFocus(base);
    s.Press(OAPI_KEY_9);
    EXPECT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Bram Oakhill transfered") << label;
    EXPECT_NE(s.w.VesselByName("UMmuTShip2"), nullptr) << label;
    EXPECT_EQ(ReadRecord(s.sb, kTransferFile).name, "UMmu_Eng-Bram Oakhill") << label;
  }

  Scene s;
  OBJHANDLE base = nullptr, ship1 = nullptr, ship2 = nullptr, transfer = nullptr, ivo = nullptr;
  std::string record;
};

// Mended: a transfer vessel that could never be taken in kept its member for
// ever, and held up every later transfer of the world with "Misc error".
TEST(TransferReturn, AMemberWhoCanNoLongerArriveComesBackAboardOnce) {
  struct Case {
    const char* label;
    void (*fault)(SentJory&);
    bool recordStays;  // a file that is not Jory's record is not the base's to remove
  } cases[] = {
      {"receiver deleted", [](SentJory& t) { oapiDeleteVessel(t.ship1, nullptr); }, false},
      {"transfer vessel deleted", [](SentJory& t) { oapiDeleteVessel(t.transfer, nullptr); },
       false},
      {"record removed", [](SentJory& t) { t.s.sb.Remove(kTransferFile); }, false},
      {"record cut short",
       [](SentJory& t) { t.s.sb.WriteFile(kTransferFile, t.record.substr(0, 60)); }, true},
  };
  for (const Case& c : cases) {
    SentJory t;
    c.fault(t);
    EXPECT_EQ(t.Run(3), kReturnMessage) << c.label;
    t.ExpectJoryBack(c.label);
    if (c.recordStays) {
      EXPECT_EQ(t.s.sb.ReadFile(kTransferFile), t.record.substr(0, 60)) << c.label;
    } else {
      EXPECT_FALSE(t.s.sb.Exists(kTransferFile)) << c.label;
    }
    // Exactly once: more frames bring nobody else back.
    t.Run(4);
    EXPECT_EQ(t.CountOf(kJory), 1) << c.label;
    t.ExpectNextTransferGoes(c.label);
  }
}

// The host deletes a vessel only at the end of a frame: a receiver that has
// just taken the record in may still show its transfer vessel, so one check
// that misses the record brings nobody back.
TEST(TransferReturn, OneCheckWithoutTheRecordIsNotYetAFailedTransfer) {
  SentJory t;
  t.s.sb.Remove(kTransferFile);
  t.s.w.Frame(kScanFrame);
  EXPECT_NE(t.s.w.VesselByName("UMmuTShip1"), nullptr);
  EXPECT_EQ(t.CountOf(kJory), 0);
  // The receiver then takes him in: record and vessel gone. Nobody returns.
  oapiDeleteVessel(t.transfer, nullptr);
  t.Run(4);
  EXPECT_EQ(t.CountOf(kJory), 0);
  EXPECT_TRUE(SavedValues(t.s.w, t.base, "UMMUTRANSFER").empty());
  EXPECT_EQ(t.s.Press(OAPI_KEY_S), Souls(1, "Base1"));
}

// Mended: a member whose transfer failed had no way back when both seats had
// been taken since. Now the member waits for a seat and comes in then.
TEST(TransferReturn, AReturningMemberWaitsForAFreeSeat) {
  SentJory t(true);
  // Ship1 goes, and in the same frame Ivo takes Jory's seat: arrivals come
  // first in the base's frame.
  oapiDeleteVessel(t.ship1, nullptr);
  t.Run(1);
  ASSERT_FALSE(t.s.w.IsVessel(t.ivo));
  EXPECT_EQ(t.s.w.VesselByName("UMmuTShip1"), nullptr);
  t.Run(2);
  EXPECT_EQ(t.CountOf(kJory), 0);
  // Still waiting for a seat: saved as a member on the way back.
  EXPECT_EQ(SavedValues(t.s.w, t.base, "UMMUTRANSFER"), std::vector<std::string>{kJory});
  // His own transfer key is held until he is aboard; Bram walks out instead.
  t.s.Press(OAPI_KEY_9);  // Airlock2, Ship2 docked there
  EXPECT_EQ(t.s.Press(OAPI_KEY_E), MiscError());
  t.s.Press(OAPI_KEY_9);
  t.s.Press(OAPI_KEY_9);  // Airlock4: no ship docked, an EVA
  EXPECT_EQ(t.s.Press(OAPI_KEY_E), "EVA OK - Bram Oakhill left the ship");
  EXPECT_EQ(t.Run(2), kReturnMessage);
  EXPECT_EQ(t.CountOf(kJory), 1);
  EXPECT_TRUE(SavedValues(t.s.w, t.base, "UMMUTRANSFER").empty());
}

// A transfer saved while it waits: after a reload the member ends in exactly
// one place, whatever happened to the exchange file in between.
TEST(TransferReturn, AScenarioSavedWhileATransferWaitsLosesAndDoublesNobody) {
  struct Case {
    const char* label;
    bool writeOther;  // the file holds another member's record
    bool removeFile;  // the receiver took the record after the save
    bool dropVessel;  // the saved scenario has lost the transfer vessel
    bool comesBack;
  } cases[] = {
      {"record taken since", false, true, false, true},
      {"another member's record", true, false, false, true},
      {"record as saved", false, false, false, false},
      // Mended: with neither vessel nor record (a save edited by hand, then
      // loaded in a fresh folder) he was counted as arrived, and lost.
      {"vessel not in the scenario, no record", false, true, true, true},
      {"vessel not in the scenario, record as saved", false, false, true, true},
  };
  for (const Case& c : cases) {
    SentJory t;
    EXPECT_EQ(SavedValues(t.s.w, t.base, "UMMUTRANSFER"),
              std::vector<std::string>{std::string(kJory) + " UMmuTShip1"})
        << c.label;
    std::string error;
    ASSERT_TRUE(t.s.w.SaveScenario(t.s.sb.Path("waiting.scn"), &error)) << error;
    const std::string other = RecordBytes("UMmu_Sci-Ivo Brannock", 45, 70, 45);
    if (c.writeOther) t.s.sb.WriteFile(kTransferFile, other);
    if (c.removeFile) t.s.sb.Remove(kTransferFile);
    if (c.dropVessel) {
      std::string text = t.s.sb.ReadFile("waiting.scn");
      const size_t block = text.find("UMmuTShip1:UMmu\n");
      ASSERT_NE(block, std::string::npos) << c.label;
      text.erase(block, text.find("END\n", block) + 4 - block);
      t.s.sb.WriteFile("waiting.scn", text);
    }

    ASSERT_TRUE(t.s.w.LoadScenario(t.s.sb.Path("waiting.scn"), &error)) << error;
    t.base = t.s.w.VesselByName("Base1");
    // Ship1 must not take a stranger in: the other record is gone at once.
    if (c.writeOther) {
      EXPECT_FALSE(t.s.sb.Exists(kTransferFile)) << c.label;
    }
    t.s.w.SetFocus(t.base);
    t.Run(3);
    if (c.comesBack) {
      t.ExpectJoryBack(c.label);
      for (const std::string& v : SavedValues(t.s.w, t.s.w.VesselByName("Ship1"), "UMMUCREW"))
        EXPECT_EQ(v.find("Ivo"), std::string::npos) << c.label;
    } else {
      // His record is still there: he is on his way to Ship1, not back.
      EXPECT_EQ(t.CountOf(kJory), 0) << c.label;
      const bool travelling = t.s.w.VesselByName("UMmuTShip1") != nullptr;
      const std::vector<std::string> ship1 =
          SavedValues(t.s.w, t.s.w.VesselByName("Ship1"), "UMMUCREW");
      const int inShip1 = static_cast<int>(std::count(ship1.begin(), ship1.end(), kJory));
      EXPECT_EQ((travelling ? 1 : 0) + inShip1, 1) << c.label;
    }
  }
}

// Mended: the transfer vessel's name carries a blank of the receiver's name
// as "_", so a receiver with a blank in its name could never know it for its
// own; the member was lost. Such a transfer is refused up front.
// Mended too: a tab in the name reached the saved line of the waiting
// transfer, which then did not load: the member was lost.
TEST(TransferReturn, AReceiverThatCouldNeverRecogniseItsTransferIsRefused) {
  for (const char* name : {"Ship One", "Ship\tOne", "Ship\x01One"}) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    s.w.AddDock(base, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
    OBJHANDLE ship = s.MakeVessel(name, "Visitor", {kOpenLock, "DOCK 0 0 0"});
    ASSERT_NE(ship, nullptr) << name;
    std::string error;
    ASSERT_TRUE(s.w.Dock(base, 0, ship, 0, &error)) << error;
    s.w.SetFocus(base);
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.Press(OAPI_KEY_E), MiscError()) << name;
    EXPECT_TRUE(s.VesselsOfClass("UMmu").empty()) << name;
    EXPECT_FALSE(s.sb.Exists(kTransferFile)) << name;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1")) << name;
  }
}

// Mended: a member who died aboard (a crash) and then went across was saved
// on the waiting transfer's line with pulse 0, which the load refused: the
// member was lost and the transfer vessel left to nobody.
TEST(TransferReturn, ADeadMembersWaitingTransferLoadsAgain) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  s.w.AddDock(base, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
  OBJHANDLE ship = s.MakeVessel("Ship1", "Visitor", {kOpenLock, "DOCK 0 0 0"});
  std::string error;
  ASSERT_TRUE(s.w.Dock(base, 0, ship, 0, &error)) << error;
  s.w.SetFocus(base);
  s.w.SetGroundContact(base, true);
  s.w.SetHorizonAirspeed(base, _V(0, -5, 0));
  EXPECT_EQ(s.Shown(), "Oooh no ! Crash - All crew aboard killed");
  s.w.SetHorizonAirspeed(base, _V(0, 0, 0));
  s.Press(OAPI_KEY_A);
  ASSERT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Jory Penmark transfered");
  const std::vector<std::string> line = {"Capt-Jory_Penmark-41-0-74 UMmuTShip1"};
  ASSERT_EQ(SavedValues(s.w, base, "UMMUTRANSFER"), line);
  ASSERT_TRUE(s.w.SaveScenario(s.sb.Path("dead.scn"), &error)) << error;
  ASSERT_TRUE(s.w.LoadScenario(s.sb.Path("dead.scn"), &error)) << error;
  base = s.w.VesselByName("Base1");
  EXPECT_EQ(SavedValues(s.w, base, "UMMUTRANSFER"), line);
  // Ship1 takes him in, as he is.
  for (int i = 0; i < 3; ++i) s.w.Frame(kScanFrame);
  EXPECT_EQ(s.w.VesselByName("UMmuTShip1"), nullptr);
  EXPECT_TRUE(SavedValues(s.w, base, "UMMUTRANSFER").empty());
  EXPECT_EQ(SavedValues(s.w, s.w.VesselByName("Ship1"), "UMMUCREW"),
            std::vector<std::string>{"Capt-Jory_Penmark-41-0-74"});
}

// Mended: a save settled a transfer whose receiver had gone by deleting the
// transfer vessel from inside the save; the host still saves a vessel
// deleted in its frame, so the file held the member aboard and an orphan
// transfer vessel besides. A save now leaves deletions to the frame.
TEST(TransferReturn, ASaveDeletesNoVessel) {
  SentJory t;
  oapiDeleteVessel(t.ship1, nullptr);
  std::string error;
  ASSERT_TRUE(t.s.w.SaveScenario(t.s.sb.Path("gone.scn"), &error)) << error;
  EXPECT_TRUE(t.s.w.IsVessel(t.transfer));
  const std::string saved = t.s.sb.ReadFile("gone.scn");
  EXPECT_NE(saved.find("UMmuTShip1:UMmu"), std::string::npos);
  EXPECT_NE(saved.find("UMMUTRANSFER Capt-Jory_Penmark-41-65-74 UMmuTShip1"), std::string::npos);
  EXPECT_EQ(t.CountOf(kJory), 0);
  // The next frame settles it: he is back, the vessel gone.
  EXPECT_EQ(t.Run(2), kReturnMessage);
  t.ExpectJoryBack("after the save");
}

}  // namespace
}  // namespace crewtest
