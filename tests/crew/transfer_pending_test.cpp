// One transfer at a time: the transfer exchange file has one name for the
// whole simulation, so its record must reach its receiver before the next
// transfer writes the file.
#include "crew_fixture.h"

namespace crewtest {
namespace {

const char kOpenLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";

// Mended: a second transfer while the first transfer vessel still waited for
// its receiver wrote its member over the first one's record. The receivers
// then took the second member in (twice, or instead of the first) and the
// first member was lost. Now the second transfer is refused and the member
// stays aboard, whether it goes to the same receiver or to another one.
TEST(TransferPending, ASecondTransferWaitsUntilTheFirstRecordIsTakenIn) {
  struct Case {
    const char* label;
    int secondAirlockNines;  // key 9 presses before the second transfer
    const char* secondVessel;
  } cases[] = {
      {"same receiver", 0, "UMmuTShip1"},
      {"another receiver", 1, "UMmuTShip2"},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    for (int i = 0; i < 2; ++i) s.w.AddDock(base, _V(10.0 * i, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
    std::string error;
    OBJHANDLE ship1 = s.MakeVessel("Ship1", "Visitor", {kOpenLock, "DOCK 0 0 0"});
    OBJHANDLE ship2 = s.MakeVessel("Ship2", "Visitor", {kOpenLock, "DOCK 0 0 0"});
    ASSERT_TRUE(s.w.Dock(base, 0, ship1, 0, &error)) << error;
    ASSERT_TRUE(s.w.Dock(base, 1, ship2, 0, &error)) << error;
    s.w.SetFocus(base);
    s.Press(OAPI_KEY_A);

    ASSERT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Jory Penmark transfered")
        << c.label;
    OBJHANDLE first = s.w.VesselByName("UMmuTShip1");
    ASSERT_NE(first, nullptr) << c.label;
    for (int i = 0; i < c.secondAirlockNines; ++i) s.Press(OAPI_KEY_9);

    EXPECT_EQ(s.Press(OAPI_KEY_E), MiscError()) << c.label;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1")) << c.label;
    EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmpT.cfg").name, "UMmu_Capt-Jory Penmark") << c.label;
    if (c.secondAirlockNines > 0) {
      EXPECT_EQ(s.w.VesselByName(c.secondVessel), nullptr) << c.label;
    }

    // The receiver takes the first one in (here: its record and its vessel
    // go); then the next transfer goes through.
    s.sb.Remove("config/UMmutmpT.cfg");
    oapiDeleteVessel(first, nullptr);
    s.w.SetFocus(base);
    EXPECT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Bram Oakhill transfered")
        << c.label;
    EXPECT_NE(s.w.VesselByName(c.secondVessel), nullptr) << c.label;
    EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmpT.cfg").name, "UMmu_Eng-Bram Oakhill") << c.label;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(0, "Base1")) << c.label;
  }
}

// A walk outside is not held up by a waiting transfer: it uses its own file.
TEST(TransferPending, AnEvaGoesOutWhileATransferWaits) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  s.w.AddDock(base, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
  OBJHANDLE ship = s.MakeVessel("Ship1", "Visitor", {kOpenLock, "DOCK 0 0 0"});
  std::string error;
  ASSERT_TRUE(s.w.Dock(base, 0, ship, 0, &error)) << error;
  s.w.SetFocus(base);
  s.Press(OAPI_KEY_A);
  ASSERT_EQ(s.Press(OAPI_KEY_E), "Transfer to docked ship Ok - Jory Penmark transfered");
  s.Press(OAPI_KEY_9);  // Airlock2: no vessel at port 1
  EXPECT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Bram Oakhill left the ship");
  EXPECT_NE(s.w.VesselByName("UMmu_Eng-Bram_Oakhill"), nullptr);
  EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmpT.cfg").name, "UMmu_Capt-Jory Penmark");
}

}  // namespace
}  // namespace crewtest
