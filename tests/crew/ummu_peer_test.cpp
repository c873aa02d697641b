// The crew add-on's crew vessel as the base meets it: it takes its member
// from the exchange file and offers the member's data only once it has left
// every crew airlock box, so that nobody is taken back the moment they leave.
#include "crew_fixture.h"

namespace crewtest {
namespace {

std::string LastChildPoint(const Scene& s, OBJHANDLE h) {
  std::vector<sim::AttachmentView> points = s.ChildPoints(h);
  return points.empty() ? std::string() : points.back().id;
}

TEST(CrewVessel, OffersItsDataOnlyOutsideEveryAirlockBoxAndThenWalksBackIn) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  s.Press(OAPI_KEY_A);
  ASSERT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Jory Penmark left the ship");
  OBJHANDLE crew = s.w.VesselByName("UMmu_Capt-Jory_Penmark");
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(s.w.EmptyMass(crew), 100);

  // Standing in the open airlock where it left, for two seconds of scans.
  for (int i = 0; i < 20; ++i) s.w.Frame(0.1);
  ASSERT_TRUE(s.w.IsVessel(crew));
  EXPECT_GE(s.ChildPoints(crew).size(), 2u);
  EXPECT_NE(LastChildPoint(s, crew), "U-Mm");
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1"));

  // Out of the box: the data point appears, last, with age, pulse and weight.
  s.w.Place(crew, base, _V(-73.9, -19.971, 640));
  s.w.Frame(0.1);
  std::vector<sim::AttachmentView> points = s.ChildPoints(crew);
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points.back().id, "U-Mm");
  ExpectNear(points.back().pos, _V(41, 65, 74), 0, "age, pulse, weight");

  // Back into the open airlock: the base takes the member in.
  s.w.Place(crew, base, _V(-73.9, -19.971, 620.3));
  for (int i = 0; i < 10 && s.w.IsVessel(crew); ++i) s.w.Frame(0.1);
  EXPECT_FALSE(s.w.IsVessel(crew));
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
}

TEST(CrewVessel, AnEjectedMemberOutsideTheBoxesOffersItsDataAtOnce) {
  Scene s;
  s.MakeBase("Base1");
  s.Press(OAPI_KEY_1);  // Bram Oakhill
  ASSERT_EQ(s.Press(OAPI_KEY_ESCAPE), "Bram Oakhill EJECTED");
  OBJHANDLE crew = s.w.VesselByName("UMmu_Eng-Bram_Oakhill");
  ASSERT_NE(crew, nullptr);
  std::vector<sim::AttachmentView> points = s.ChildPoints(crew);
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points.back().id, "U-Mm");
  ExpectNear(points.back().pos, _V(27, 67, 55), 0, "age, pulse, weight");
}

TEST(CrewVessel, KeepsItsMemberThroughASavedScenarioWithoutTheExchangeFile) {
  Scene s;
  s.MakeBase("Base1");
  s.Press(OAPI_KEY_1);
  ASSERT_EQ(s.Press(OAPI_KEY_ESCAPE), "Bram Oakhill EJECTED");
  std::string error;
  ASSERT_TRUE(s.w.SaveScenario(s.sb.Path("saved.scn"), &error)) << error;
  s.sb.Remove("config/UMmutmp.cfg");

  ASSERT_TRUE(s.w.LoadScenario(s.sb.Path("saved.scn"), &error)) << error;
  OBJHANDLE crew = s.w.VesselByName("UMmu_Eng-Bram_Oakhill");
  ASSERT_NE(crew, nullptr);
  std::vector<sim::AttachmentView> points = s.ChildPoints(crew);
  ASSERT_GE(points.size(), 2u);
  EXPECT_EQ(points.back().id, "U-Mm");
  ExpectNear(points.back().pos, _V(27, 67, 55), 0, "age, pulse, weight after loading");
  EXPECT_EQ(s.w.EmptyMass(crew), 100);
}

TEST(CrewVessel, ATransferVesselAddsNoPointAfterTheSendersDataPoint) {
  Scene s;
  OBJHANDLE t = s.MakeVessel("UMmuTSomeShip", "UMmu");
  for (int i = 0; i < 5; ++i) s.w.Frame(0.1);
  std::vector<sim::AttachmentView> points = s.ChildPoints(t);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NE(points.back().id, "U-Mm");
  // The sender's data point stays the last one.
  VESSEL* v = s.w.InterfaceOf(t);
  ASSERT_NE(v, nullptr);
  v->CreateAttachment(true, _V(30, 70, 80), _V(0, 0, 0), _V(0, 0, 0), "U-Mm", false);
  for (int i = 0; i < 5; ++i) s.w.Frame(0.1);
  EXPECT_EQ(LastChildPoint(s, t), "U-Mm");
  EXPECT_EQ(s.ChildPoints(t).size(), 2u);
}

}  // namespace
}  // namespace crewtest
