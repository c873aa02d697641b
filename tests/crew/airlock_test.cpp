// The crew airlocks of a base as other vessels and the operator see them: the
// published "UMmu" point, the ring of keys 9 and 0, EVA and eject.
#include "crew_fixture.h"

namespace crewtest {
namespace {

// The six bounds stand in the order in which the published point carries them.
struct Box {
  double xmin, xmax, ymin, ymax, zmin, zmax;
};

// Index 0 is Airlock1, and the steps of the ring test index this table, so a row moved here breaks
// that test.
const Box kBoxes[5] = {
    {-76, -71, -23, 2, 617, 624},     {-692, -675, -23, 2, 130, 160},
    {-687, -671, -23, 2, -360, -350}, {149, 166, -23, 2, -700, -690},
    {772, 788, -23, 2, -55, -40},
};

// The box travels in two vectors: pos holds xmin, xmax and ymin, dir holds ymax, zmin and zmax.
// Airlock1 therefore reads (-76, -71, -23) and (2, 617, 624). A tolerance of 0 demands the exact
// numbers.
void ExpectBox(const sim::AttachmentView& a, const Box& b, const std::string& what) {
  ExpectNear(a.pos, _V(b.xmin, b.xmax, b.ymin), 0, what + " pos");
  ExpectNear(a.dir, _V(b.ymax, b.zmin, b.zmax), 0, what + " dir");
}

TEST(Airlocks, KeysNineAndZeroWalkTheRingAndPublishEachBoxWithTheDoorCarried) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  sim::AttachmentView a = s.CrewAirlock(base);
  ExpectBox(a, kBoxes[0], "Airlock1 at set-up");
  ExpectNear(a.rot, _V(0, 0, 0), 0, "closed, reserve 0, both seats taken");

  EXPECT_EQ(s.Press(OAPI_KEY_A), "Pad Airlock1 is now open");
  EXPECT_EQ(s.CrewAirlock(base).rot.x, 1);

  // The door was opened once, before these steps, and must read 1 at each stop. The ring closes
  // both ways: 9 goes from index 4 to 0, and 0 goes from there back to 4.
  struct Step {
    DWORD key;
    int airlock;  // 0-based
  } steps[] = {{OAPI_KEY_9, 1}, {OAPI_KEY_9, 2}, {OAPI_KEY_9, 3}, {OAPI_KEY_9, 4},
               {OAPI_KEY_9, 0}, {OAPI_KEY_0, 4}, {OAPI_KEY_0, 3}, {OAPI_KEY_0, 2}};
  for (const Step& st : steps) {
    std::string name = "Airlock" + std::to_string(st.airlock + 1);
    EXPECT_EQ(s.Press(st.key), "Active dock number changed to: " + name);
    a = s.CrewAirlock(base);
    ExpectBox(a, kBoxes[st.airlock], name);
    ExpectNear(a.rot, _V(1, 0, 0), 0, name + " door, reserve, free seats");
  }
  // Only one crew airlock point, rewritten in place.
  int points = 0;
  for (const sim::AttachmentView& p : s.w.Attachments(base)) points += p.id == "UMmu" ? 1 : 0;
  EXPECT_EQ(points, 1);
}

TEST(Airlocks, EvaNeedsTheOpenAirlockAndTakesTheMemberOffRosterAndMass) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  double mass = s.w.EmptyMass(base);

  // A refused EVA must leave no trace: no vessel, no exchange file, the same roster and exactly
  // the same mass.
  EXPECT_EQ(s.Press(OAPI_KEY_E), "Error, airlock is closed, unable to EVA");
  EXPECT_TRUE(s.VesselsOfClass("UMmu").empty());
  EXPECT_FALSE(s.sb.Exists("config/UMmutmp.cfg"));
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
  EXPECT_EQ(s.w.EmptyMass(base), mass);

  s.Press(OAPI_KEY_A);
  EXPECT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Jory Penmark left the ship");
  OBJHANDLE crew = s.w.VesselByName("UMmu_Capt-Jory_Penmark");
  ASSERT_NE(crew, nullptr);
  EXPECT_EQ(s.w.ClassOf(crew), "UMmu");
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1"));
  // 74 is the captain's weight. The base's empty mass is about 1.5e12, where neighbouring doubles
  // lie about 0.0002 apart, so the tolerance cannot be much tighter.
  EXPECT_NEAR(mass - s.w.EmptyMass(base), 74, 1e-3);
  EXPECT_EQ(s.CrewAirlock(base).rot.z, 1);  // one seat free now
}

TEST(Airlocks, EjectGoesThroughAClosedAirlock) {
  Scene s;
  OBJHANDLE base = s.MakeBase("Base1");
  double mass = s.w.EmptyMass(base);
  // Stops the test here if the door is open, since the eject would then prove nothing about a
  // closed one.
  ASSERT_EQ(s.CrewAirlock(base).rot.x, 0);
  EXPECT_EQ(s.Press(OAPI_KEY_ESCAPE), "Jory Penmark EJECTED");
  ASSERT_NE(s.w.VesselByName("UMmu_Capt-Jory_Penmark"), nullptr);
  EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmp.cfg").ejectFlag, 1);
  EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1"));
  EXPECT_NEAR(mass - s.w.EmptyMass(base), 74, 1e-3);
}

}  // namespace
}  // namespace crewtest
