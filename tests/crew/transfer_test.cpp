// Transfer of a member into a vessel docked at the active airlock's port: the
// receiver's published crew airlock decides, and the member travels as a
// short-lived crew vessel addressed to it.
#include "crew_fixture.h"

namespace crewtest {
namespace {

// The leading 1 means open (0 is closed), then come the box's x, y and z ranges in the ship's
// frame, and last the free seats. This box is centred on (0, 0, 4) and has 4 seats.
const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";

// A base with three docking ports and a Visitor docked at one of them.
OBJHANDLE DockShip(Scene& s, OBJHANDLE base, const std::string& name,
                   std::vector<std::string> lines, int basePort) {
  // The ports lie at x = 0, 10 and 20, so basePort must be 0, 1 or 2.
  for (int i = 0; i < 3; ++i) s.w.AddDock(base, _V(10.0 * i, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
  // Gives the ship its own port 0, which the Dock call below joins to the base. The lines are
  // taken by value, so the caller's list stays unchanged.
  lines.push_back("DOCK 0 0 0");
  OBJHANDLE ship = s.MakeVessel(name, "Visitor", lines);
  std::string error;
  EXPECT_TRUE(s.w.Dock(base, basePort, ship, 0, &error)) << error;
  // Key presses go to the vessel with the focus, and the tests drive the base.
  s.w.SetFocus(base);
  return ship;
}

// Airlock1 goes with port 0 and Airlock3 with port 2. Two presses of 9 with the ship at port 2
// therefore transfer, while a ship at port 0 with Airlock3 active, or at port 2 with Airlock1
// active, gets an ordinary EVA.
TEST(Transfer, OnlyAVesselAtTheActiveAirlocksPortReceives) {
  struct Case {
    int dockPort;
    int nines;  // Airlock1 + nines
    bool transfer;
    // Expected place in the base's frame, read only when the case ends in an EVA.
    VECTOR3 evaPosition;
  } cases[] = {
      {2, 2, true, {}},
      {0, 2, false, {-678.3786, -19.971, -356.2914}},
      {2, 0, false, {-73.89719, -19.971, 620.3109}},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    OBJHANDLE ship = DockShip(s, base, "Ship1", {kOpenLock}, c.dockPort);
    s.Press(OAPI_KEY_A);
    for (int i = 0; i < c.nines; ++i) s.Press(OAPI_KEY_9);
    std::string label =
        "port " + std::to_string(c.dockPort) + ", Airlock" + std::to_string(c.nines + 1);
    if (c.transfer) {
      EXPECT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Jory Penmark transfered");
      EXPECT_NE(s.w.VesselByName("UMmuTShip1"), nullptr) << label;
      // An EVA vessel is named after the member, a transfer vessel after the receiver, so the name
      // tells which path ran.
      EXPECT_EQ(s.w.VesselByName("UMmu_Capt-Jory_Penmark"), nullptr) << label;
    } else {
      EXPECT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Jory Penmark left the ship") << label;
      OBJHANDLE crew = s.w.VesselByName("UMmu_Capt-Jory_Penmark");
      ASSERT_NE(crew, nullptr) << label;
      VECTOR3 pos, vel;
      s.w.StatusIn(crew, base, &pos, &vel);
      ExpectNear(pos, c.evaPosition, 1e-6, label);
      EXPECT_EQ(s.w.VesselByName("UMmuTShip1"), nullptr) << label;
      EXPECT_FALSE(s.sb.Exists("config/UMmutmpT.cfg")) << label;
    }
    // Either way exactly one of the base's two members has gone.
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1")) << label;
    (void)ship;
  }
}

TEST(Transfer, TheCrewVesselStandsInTheReceiversOpenBoxAndCarriesTheMemberData) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  // Taken before anyone leaves, for the weight check at the end.
  double mass = s.w.EmptyMass(base);
  // The first crew airlock is closed: the second, open one is used.
  OBJHANDLE ship = DockShip(s, base, "Ship1", {"CREWLOCK 0 10 20 10 20 10 20 4", kOpenLock}, 0);
  // With the receiver turned, the checks below hold only if place and heading are worked out in
  // its frame, not the world's.
  s.w.SetRotation(ship, TurnedBase());
  s.Press(OAPI_KEY_A);
  s.Press(OAPI_KEY_1);  // Bram Oakhill, Eng, 27, 67, 55 kg
  ASSERT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Bram Oakhill transfered");

  OBJHANDLE t = s.w.VesselByName("UMmuTShip1");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(s.w.ClassOf(t), "UMmu");
  VECTOR3 pos, vel;
  s.w.StatusIn(t, ship, &pos, &vel);
  // The middle of -2..2, -1..1 and 3..5. The closed airlock's box would have given (15, 15, 15).
  ExpectNear(pos, _V(0, 0, 4), 1e-9, "centre of the open box");
  ExpectNear(s.VelocityIn(t, ship), _V(0, 0, 0), 1e-9, "no push");
  // Airlock1's turn of 3.0 rad, applied to the receiver's orientation.
  MATRIX3 rs = s.w.Rotation(ship), rt = s.w.Rotation(t);
  ExpectNear(AxisIn(rs, rt, 2), _V(std::sin(3.0), 0, std::cos(3.0)), 1e-9, "turn");

  // The receiver finds the member on the last child-side point, also later
  // (frames shorter, together, than the quarter second after which the ship
  // looks for it and takes it in).
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<sim::AttachmentView> points = s.ChildPoints(t);
    ASSERT_GE(points.size(), 2u);
    EXPECT_EQ(points.back().id, "U-Mm");
    // The point's position carries data rather than a place, so it must match exactly.
    ExpectNear(points.back().pos, _V(27, 67, 55), 0, "age, pulse, weight");
    // Three frames make 0.24 s, just under the quarter second. Longer frames would let the ship
    // take the member in and delete the record read below.
    s.w.Frame(0.08);
  }

  Record r = ReadRecord(s.sb, "config/UMmutmpT.cfg");
  EXPECT_EQ(r.name, "UMmu_Eng-Bram Oakhill");
  EXPECT_EQ(r.age, 27);
  EXPECT_EQ(r.pulse, 67);
  EXPECT_EQ(r.parameter, 100);
  EXPECT_EQ(r.weight, 55);
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(r.ejectFlag, 0);
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1"));
  EXPECT_NEAR(mass - s.w.EmptyMass(base), 55, 1e-3);
}

TEST(Transfer, ATransferRecordKeepsTheMeshOfTheLastEva) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  // At port 2 the ship is out of Airlock1's reach, so the first E is an EVA that writes
  // UMmutmp.cfg. Two presses of 9 then reach Airlock3, and the second E transfers.
  DockShip(s, base, "Ship1", {kOpenLock}, 2);
  s.Press(OAPI_KEY_A);
  ASSERT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Jory Penmark left the ship");
  s.Press(OAPI_KEY_9);
  s.Press(OAPI_KEY_9);
  ASSERT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Bram Oakhill transfered");
  EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmpT.cfg").mesh,
            ReadRecord(s.sb, "config/UMmutmp.cfg").mesh);
}

TEST(Transfer, AClosedFullOrForeignReceiverTakesNobody) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"CREWLOCK 0 -2 2 -1 1 3 5 4"},
       "Error, docked ship's airlock is closed, unable to transfer"},
      {{"CREWLOCK 1 -2 2 -1 1 3 5 0.9"}, "Error, docked ship is already full transfer failed"},
      {{"CREWLOCK 1 -2 2 -1 1 3 5 0"}, "Error, docked ship is already full transfer failed"},
      {{},
       std::string("Error, docked ship do not use UMmu 1.5, ask author to add it See ") +
           kWebAddress},
  };
  // The cases cover a closed airlock, 0.9 and 0 seats, and a ship without a crew airlock. A
  // fraction below one whole seat counts as full.
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    double mass = s.w.EmptyMass(base);
    DockShip(s, base, "Ship1", c.lines, 0);
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.Press(OAPI_KEY_E), c.message);
    EXPECT_TRUE(s.VesselsOfClass("UMmu").empty()) << c.message;
    EXPECT_FALSE(s.sb.Exists("config/UMmutmpT.cfg")) << c.message;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1")) << c.message;
    // Compared exactly, since a refusal must not touch the mass at all.
    EXPECT_EQ(s.w.EmptyMass(base), mass) << c.message;
  }
}

TEST(Transfer, TheOwnAirlockMustBeOpenEvenForATransfer) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  // The receiver is open with free seats and A is never pressed, so only the base's own closed
  // airlock can cause the refusal.
  DockShip(s, base, "Ship1", {kOpenLock}, 0);
  EXPECT_EQ(s.Press(OAPI_KEY_E), "Error, airlock is closed, unable to EVA");
  EXPECT_TRUE(s.VesselsOfClass("UMmu").empty());
}

TEST(Transfer, AnEjectNeverTransfers) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  // Same setup in which E would transfer, so the key alone makes the difference.
  DockShip(s, base, "Ship1", {kOpenLock}, 0);
  s.Press(OAPI_KEY_A);
  EXPECT_EQ(s.Press(OAPI_KEY_ESCAPE), "Jory Penmark EJECTED");
  EXPECT_NE(s.w.VesselByName("UMmu_Capt-Jory_Penmark"), nullptr);
  EXPECT_EQ(s.w.VesselByName("UMmuTShip1"), nullptr);
}

// Mended: "UMmuT" + a receiver name longer than 33 characters would not fit
// the crew vessel's name, so such a transfer is refused whole.
TEST(Transfer, AReceiverNameTooLongForTheCrewVesselNameTakesNobody) {
  // The two sides of the limit: "UMmuT" adds 5 characters, giving vessel names of 38 and 39.
  const std::string fits(33, 'R'), tooLong(34, 'R');
  for (const std::string& name : {fits, tooLong}) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    double mass = s.w.EmptyMass(base);
    DockShip(s, base, name, {kOpenLock}, 0);
    s.Press(OAPI_KEY_A);
    std::string message = s.Press(OAPI_KEY_E);
    if (name.size() <= 33) {
      EXPECT_EQ(message, "Transfer to docked ship Ok - Jory Penmark transfered");
      EXPECT_NE(s.w.VesselByName("UMmuT" + name), nullptr);
      EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmpT.cfg").name, "UMmu_Capt-Jory Penmark");
    } else {
      EXPECT_EQ(message, MiscError());
      EXPECT_TRUE(s.VesselsOfClass("UMmu").empty());
      EXPECT_FALSE(s.sb.Exists("config/UMmutmpT.cfg"));
      // Both members are still aboard, so the refusal came before anyone was removed.
      EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
      EXPECT_EQ(s.w.EmptyMass(base), mass);
    }
  }
}

}  // namespace
}  // namespace crewtest
