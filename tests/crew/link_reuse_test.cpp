// The module-wide crew link table in a long session: the host keeps the
// module loaded while scenario after scenario replaces the world.
#include "crew_fixture.h"

namespace crewtest {
namespace {

// Mended: every record of the table went to the first hundred bases of the
// process and never came back, so from the third load of a scenario with
// fifty bases on, the loaded bases had no crew and their crew lines were lost.
// Uses up the table's fresh records, so it runs in a process of its own.
TEST(CrewLinkReuse, SavingAndLoadingAgainAndAgainKeepsEveryCrew) {
  InFreshProcess([] {
    Scene s;
    OBJHANDLE one = s.MakeBase("Base1", {"STATUS Landed", "UMMUCREW Capt-Jory_Penmark-41-65-74"});
    OBJHANDLE two = s.MakeBase("Base2", {"STATUS Landed"});
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    std::string error;
    // 2 bases a load: the fresh records are gone after 50 loads.
    for (int load = 1; load <= 80; ++load) {
      ASSERT_TRUE(s.w.SaveScenario(s.sb.Path("round.scn"), &error)) << error;
      ASSERT_TRUE(s.w.LoadScenario(s.sb.Path("round.scn"), &error)) << error;
      one = s.w.VesselByName("Base1");
      two = s.w.VesselByName("Base2");
      ASSERT_NE(one, nullptr);
      ASSERT_NE(two, nullptr);
      s.w.SetFocus(one);
      ASSERT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1")) << "load " << load;
      ASSERT_EQ(s.CrewAirlock(one).rot.z, 1) << "load " << load;
      ASSERT_NEAR(s.w.EmptyMass(one), 1.5e12 + 74, 1e-6) << "load " << load;
      s.w.SetFocus(two);
      ASSERT_EQ(s.Press(OAPI_KEY_S), Souls(0, "Base2")) << "load " << load;
      ASSERT_EQ(s.CrewAirlock(two).rot.z, 2) << "load " << load;
    }
  });
}

// A record given back serves a later base on its own: the bases that are
// still there keep their airlocks.
TEST(CrewLinkReuse, ALaterBaseOnAGivenBackRecordLeavesTheOthersAlone) {
  InFreshProcess([] {
    Scene s;
    std::vector<OBJHANDLE> bases;
    for (int i = 1; i <= 100; ++i) bases.push_back(s.MakeBase("Base" + std::to_string(i)));
    s.w.SetFocus(bases[41]);
    s.Press(OAPI_KEY_A);
    ASSERT_EQ(s.CrewAirlock(bases[41]).rot.x, 1);

    oapiDeleteVessel(bases[40], nullptr);
    OBJHANDLE late = s.MakeBase("Late");
    s.w.CreateVisual(late);
    EXPECT_NE(s.Shown(), MiscError());
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Late"));
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.CrewAirlock(late).rot.x, 1);
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.CrewAirlock(late).rot.x, 0);

    EXPECT_EQ(s.CrewAirlock(bases[41]).rot.x, 1);
    s.w.SetFocus(bases[41]);
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base42"));
    // Every record is in use again: one more base gets no crew.
    OBJHANDLE extra = s.MakeBase("Extra");
    s.w.CreateVisual(extra);
    EXPECT_EQ(s.Shown(), MiscError());
  });
}

}  // namespace
}  // namespace crewtest
