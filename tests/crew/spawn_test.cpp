// Crew vessels made by EVA and eject: the exchange record, where the vessel
// stands, how it moves and turns, its mesh, and what a failed creation leaves.
#include <sys/stat.h>
#include <unistd.h>

#include "crew_fixture.h"

namespace crewtest {
namespace {

const char kIvo[] = "UMMUCREW Sci-Ivo_Brannock-45-70-45";

TEST(Spawn, EvaAndEjectWriteTheRecordTheCrewVesselReads) {
  struct Case {
    DWORD key;
    std::string message;
    std::string mesh;  // an eject before any EVA keeps the set-up mesh
    int ejectFlag;
  } cases[] = {
      {OAPI_KEY_E, "EVA OK - Ivo Brannock left the ship", "ummu/ummuSCI", 0},
      {OAPI_KEY_ESCAPE, "Ivo Brannock EJECTED", "UMmu\\UMMu", 1},
  };
  for (const Case& c : cases) {
    Scene s;
    s.MakeBase("Base1", {kIvo});
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.Press(c.key), c.message);
    Record r = ReadRecord(s.sb, "config/UMmutmp.cfg");
    EXPECT_EQ(r.name, "UMmu_Sci-Ivo Brannock");
    EXPECT_EQ(r.mesh, c.mesh);
    EXPECT_EQ(r.age, 45);
    EXPECT_EQ(r.pulse, 70);
    EXPECT_EQ(r.parameter, 100);
    EXPECT_EQ(r.weight, 45);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(r.ejectFlag, c.ejectFlag);
    OBJHANDLE crew = s.w.VesselByName("UMmu_Sci-Ivo_Brannock");
    ASSERT_NE(crew, nullptr) << c.message;
    EXPECT_EQ(s.w.ClassOf(crew), "UMmu");
  }
}

TEST(Spawn, AgesAndPulsesOutsideTheCrewRangeTravelAsDefaults) {
  struct Case {
    const char* line;
    int age, pulse, weight;
  } cases[] = {
      {"UMMUCREW Eng-Old_Timer-121-141-300", 41, 60, 300},
      {"UMMUCREW Eng-Old_Timer-120-140-300", 120, 140, 300},
      {"UMMUCREW Eng-Old_Timer-140-180-5", 41, 60, 5},
  };
  for (const Case& c : cases) {
    Scene s;
    s.MakeBase("Base1", {c.line});
    s.Press(OAPI_KEY_A);
    ASSERT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Old Timer left the ship") << c.line;
    Record r = ReadRecord(s.sb, "config/UMmutmp.cfg");
    EXPECT_EQ(r.age, c.age) << c.line;
    EXPECT_EQ(r.pulse, c.pulse) << c.line;
    EXPECT_EQ(r.weight, c.weight) << c.line;
  }
}

TEST(Spawn, EachRoleLeavesWearingItsMesh) {
  struct Case {
    const char* line;
    const char* vessel;
    const char* mesh;
  } cases[] = {
      {"UMMUCREW Doc-Mika_Solvane-45-70-45", "UMmu_Doc-Mika_Solvane", "ummu/ummuMED"},
      {"UMMUCREW doc-Mika_Solvane-45-70-45", "UMmu_doc-Mika_Solvane", "ummu"},
      {"UMMUCREW -Mika_Solvane-45-70-45", "UMmu_Mika_Solvane", "ummu/ummu"},
      {"UMMUCREW Capt-Mika_Solvane-45-70-45", "UMmu_Capt-Mika_Solvane", "ummu/ummup"},
      {"UMMUCREW Eng-Mika_Solvane-45-70-45", "UMmu_Eng-Mika_Solvane", "ummu/ummuTECH"},
      {"UMMUCREW Xeno-Mika_Solvane-45-70-45", "UMmu_Xeno-Mika_Solvane", "ummu"},
  };
  for (const Case& c : cases) {
    Scene s;
    s.MakeBase("Base1", {c.line});
    s.Press(OAPI_KEY_A);
    EXPECT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Mika Solvane left the ship") << c.line;
    EXPECT_NE(s.w.VesselByName(c.vessel), nullptr) << c.line;
    EXPECT_EQ(ReadRecord(s.sb, "config/UMmutmp.cfg").mesh, c.mesh) << c.line;
  }
}

TEST(Spawn, EvaPlacesTheMemberAtTheActiveAirlockTurnedAsItsRowSays) {
  struct Case {
    int nines;  // key 9 presses from Airlock1
    const char* vessel;
    VECTOR3 position;
    double turn;  // about the base's vertical axis
  } cases[] = {
      {0, "UMmu_Capt-Jory_Penmark", {-73.89719, -19.971, 620.3109}, 3.0},
      {1, "UMmu_Capt-Jory_Penmark", {-683.8657, -19.971, 145.6911}, 0.0},
      {4, "UMmu_Capt-Jory_Penmark", {781.4486, -19.971, -47.12168}, 3.0},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    s.w.SetRotation(base, TurnedBase());
    s.Press(OAPI_KEY_A);
    for (int i = 0; i < c.nines; ++i) s.Press(OAPI_KEY_9);
    ASSERT_EQ(s.Press(OAPI_KEY_E), "EVA OK - Jory Penmark left the ship");
    OBJHANDLE crew = s.w.VesselByName(c.vessel);
    ASSERT_NE(crew, nullptr);
    VECTOR3 pos, vel;
    s.w.StatusIn(crew, base, &pos, &vel);
    std::string what = "Airlock" + std::to_string(c.nines + 1);
    ExpectNear(pos, c.position, 1e-6, what + " position");
    ExpectNear(s.VelocityIn(crew, base), _V(0, 0, 0), 1e-9, what + " velocity");
    // The crew vessel's own axes seen from the base: turned about the base's y.
    MATRIX3 rb = s.w.Rotation(base), rc = s.w.Rotation(crew);
    ExpectNear(AxisIn(rb, rc, 2), _V(std::sin(c.turn), 0, std::cos(c.turn)), 1e-9,
               what + " z axis");
    ExpectNear(AxisIn(rb, rc, 1), _V(0, 1, 0), 1e-9, what + " y axis");
    EXPECT_FALSE(s.w.Landed(crew));
  }
}

TEST(Spawn, EjectPushesAlongTheBaseYAxisAndATurningBaseAddsSpeedAlongZ) {
  struct Case {
    DWORD key;
    VECTOR3 angularVel;  // of the base, its own axes
    VECTOR3 velocity;    // of the crew vessel relative to the base, base axes
  } cases[] = {
      {OAPI_KEY_ESCAPE, {0, 0, 0}, {0, 2, 0}},     {OAPI_KEY_E, {0.1, 0, 0}, {0, 0, 0.5}},
      {OAPI_KEY_ESCAPE, {0.1, 0, 0}, {0, 2, 0.5}}, {OAPI_KEY_E, {0, -0.1, 0}, {0, 0, 0.5}},
      {OAPI_KEY_E, {0.1, 0.1, 0}, {0, 0, 1.0}},    {OAPI_KEY_E, {0, 0, 0.3}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    s.w.SetRotation(base, TurnedBase());
    s.w.SetAngularVel(base, c.angularVel);
    s.Press(OAPI_KEY_A);
    s.w.KeyDown(c.key, nullptr);
    OBJHANDLE crew = s.w.VesselByName("UMmu_Capt-Jory_Penmark");
    ASSERT_NE(crew, nullptr);
    ExpectNear(s.VelocityIn(crew, base), c.velocity, 1e-9, c.key == OAPI_KEY_E ? "EVA" : "eject");
    if (c.key == OAPI_KEY_ESCAPE) {
      VECTOR3 pos, vel;
      s.w.StatusIn(crew, base, &pos, &vel);
      ExpectNear(pos, _V(0, 0, 0), 1e-6, "eject position");
    }
  }
}

// Mended: the host making no crew vessel is a failure, not a member lost.
TEST(Spawn, ACrewVesselTheHostDoesNotMakeLeavesTheMemberAboard) {
  for (DWORD key : {OAPI_KEY_E, OAPI_KEY_ESCAPE}) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    // The name the crew vessel would take is in use, so the host refuses it.
    s.MakeVessel("UMmu_Capt-Jory_Penmark", "Visitor");
    s.w.SetFocus(base);
    double mass = s.w.EmptyMass(base);
    s.Press(OAPI_KEY_A);
    std::string message = s.Press(key);
    if (key == OAPI_KEY_E) {
      EXPECT_EQ(message, MiscError());
    } else {
      EXPECT_EQ(message.find("EJECTED"), std::string::npos) << message;
    }
    EXPECT_TRUE(s.VesselsOfClass("UMmu").empty());
    EXPECT_EQ(s.w.EmptyMass(base), mass);
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1"));
    EXPECT_EQ(s.CrewAirlock(base).rot.z, 0);
    // Slot 0 still holds the captain.
    EXPECT_NE(s.Press(OAPI_KEY_2).find("\"Jory Penmark\" aged 41"), std::string::npos);
  }
}

// Mended: an exchange file that could not be written was skipped and the
// crew vessel made anyway; the crew add-on then gave the member its default
// numbers (41/65/74 came back as 41/60/60), and a transfer's member arrived
// nowhere. So did one that "wrote" but kept nothing (a link to /dev/null),
// and a pipe in its place hung the key. Now nobody leaves without a record
// read back whole: the member stays aboard and nothing is made, for an EVA,
// an eject and a transfer alike.
TEST(Spawn, NobodyLeavesWhoseExchangeFileCannotBeWritten) {
  enum class Fault { kConfigMissing, kConfigAFile, kLinkToDevNull, kPipe };
  struct Case {
    const char* label;
    DWORD key;
    bool docked;  // a ship that takes crew at port 0: key E transfers
    Fault fault;
  } cases[] = {
      {"EVA, config missing", OAPI_KEY_E, false, Fault::kConfigMissing},
      {"EVA, config a file", OAPI_KEY_E, false, Fault::kConfigAFile},
      {"EVA, a link to /dev/null", OAPI_KEY_E, false, Fault::kLinkToDevNull},
      {"EVA, a pipe", OAPI_KEY_E, false, Fault::kPipe},
      {"eject, config missing", OAPI_KEY_ESCAPE, false, Fault::kConfigMissing},
      {"eject, a link to /dev/null", OAPI_KEY_ESCAPE, false, Fault::kLinkToDevNull},
      {"transfer, config missing", OAPI_KEY_E, true, Fault::kConfigMissing},
      {"transfer, config a file", OAPI_KEY_E, true, Fault::kConfigAFile},
      {"transfer, a link to /dev/null", OAPI_KEY_E, true, Fault::kLinkToDevNull},
      {"transfer, a pipe", OAPI_KEY_E, true, Fault::kPipe},
  };
  alarm(60);  // a key that waits on a pipe ends the test
  for (const Case& c : cases) {
    Scene s;
    OBJHANDLE base = s.MakeBase("Base1");
    if (c.docked) {
      s.w.AddDock(base, _V(0, 0, 0), _V(0, 0, 1), _V(0, 1, 0));
      OBJHANDLE ship =
          s.MakeVessel("Ship1", "Visitor", {"CREWLOCK 1 -2 2 -1 1 3 5 4", "DOCK 0 0 0"});
      std::string error;
      ASSERT_TRUE(s.w.Dock(base, 0, ship, 0, &error)) << error;
      s.w.SetFocus(base);
    }
    const std::string record = s.sb.Path(c.docked ? "config/UMmutmpT.cfg" : "config/UMmutmp.cfg");
    s.sb.Remove("config");
    switch (c.fault) {
      case Fault::kConfigMissing:
        break;
      case Fault::kConfigAFile:
        s.sb.WriteFile("config", "not a folder");
        break;
      case Fault::kLinkToDevNull:
        s.sb.WriteFile("config/keep", "");
        ASSERT_EQ(symlink("/dev/null", record.c_str()), 0) << c.label;
        break;
      case Fault::kPipe:
        s.sb.WriteFile("config/keep", "");
        ASSERT_EQ(mkfifo(record.c_str(), 0666), 0) << c.label;
        break;
    }
    const double mass = s.w.EmptyMass(base);
    s.Press(OAPI_KEY_A);
    const std::string message = s.Press(c.key);
    if (c.key == OAPI_KEY_E) {
      EXPECT_EQ(message, MiscError()) << c.label;
    } else {
      EXPECT_EQ(message.find("EJECTED"), std::string::npos) << c.label << ": " << message;
    }
    EXPECT_TRUE(s.VesselsOfClass("UMmu").empty()) << c.label;
    EXPECT_EQ(s.w.EmptyMass(base), mass) << c.label;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(2, "Base1")) << c.label;
    EXPECT_EQ(s.CrewAirlock(base).rot.z, 0) << c.label;

    // With the folder back, the same key lets the captain go.
    s.sb.Remove("config");
    s.sb.WriteFile("config/keep", "");
    const std::string again = s.Press(c.key);
    EXPECT_NE(again.find("Jory Penmark"), std::string::npos) << c.label << ": " << again;
    EXPECT_EQ(s.Press(OAPI_KEY_S), Souls(1, "Base1")) << c.label;
  }
  alarm(0);
}

}  // namespace
}  // namespace crewtest
