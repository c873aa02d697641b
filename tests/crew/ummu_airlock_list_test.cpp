// The crew vessels of one module share the list of vessels that carry a crew
// airlock. Each case changes the world between two looks in a way a list kept
// too long would miss, and checks that every crew vessel still decides as if
// it had walked the whole world: it waits inside a box, offers outside.
#include "crew_fixture.h"

namespace crewtest {
namespace {

// A Visitor's crew airlock box spans x -2..2, y -1..1, z 3..5 of its frame;
// the ships stand unturned, so a point of the box is the ship's place + this.
const char kLock[] = "CREWLOCK 1 -2 2 -1 1 3 5 4";
const VECTOR3 kInBox = {{0, 0, 4}};

VECTOR3 At(double x, double z) { return _V(x, 0, z); }
VECTOR3 Plus(const VECTOR3& a, const VECTOR3& b) { return _V(a.x + b.x, a.y + b.y, a.z + b.z); }

std::vector<std::string> Placed(const VECTOR3& p, std::vector<std::string> more = {}) {
  char rpos[96];
  std::snprintf(rpos, sizeof rpos, "RPOS %.17g %.17g %.17g", p.x, p.y, p.z);
  std::vector<std::string> lines = {"STATUS Landed", rpos};
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

bool Offered(const Scene& s, OBJHANDLE crew) {
  std::vector<sim::AttachmentView> points = s.ChildPoints(crew);
  return !points.empty() && points.back().id == "U-Mm";
}

OBJHANDLE Crew(Scene& s, const std::string& name, const VECTOR3& p) {
  return s.MakeVessel(name, "UMmu", Placed(p, {"CREWNAME " + name}));
}

OBJHANDLE Ship(Scene& s, const std::string& name, const VECTOR3& p, bool withLock) {
  return s.MakeVessel(name, "Visitor",
                      withLock ? Placed(p, {kLock}) : Placed(p, std::vector<std::string>{}));
}

// A crew airlock box around `local` of h's frame, made after h was made.
void AddLockAround(Scene& s, OBJHANDLE h, const VECTOR3& local) {
  VESSEL* v = s.w.InterfaceOf(h);
  ASSERT_NE(v, nullptr);
  v->CreateAttachment(false, _V(local.x - 1, local.x + 1, local.y - 1),
                      _V(local.y + 1, local.z - 1, local.z + 1), _V(1, 0, 4), "UMmu", false);
}

TEST(CrewAirlockList, OneLoadDecidesEachCrewVesselByItsOwnPlace) {
  // Crew vessels before and after the ships whose boxes they stand in, and
  // some standing in none, all looking within the load's post-creations.
  Scene s;
  const VECTOR3 a = At(5000, 0), b = At(9000, 0);
  std::string text = "BEGIN_SHIPS\n";
  auto block = [&text](const std::string& header, const std::vector<std::string>& lines) {
    text += header + "\n";
    for (const std::string& l : lines) text += "  " + l + "\n";
    text += "END\n";
  };
  const struct {
    const char* name;
    VECTOR3 where;
    bool waits;
  } crew[] = {{"InA", Plus(a, kInBox), true},
              {"OutFirst", At(7000, 0), false},
              {"InB", Plus(b, kInBox), true},
              {"NextToA", Plus(a, _V(0, 0, 6)), false}};
  block(std::string(crew[0].name) + ":UMmu", Placed(crew[0].where));
  block(std::string(crew[1].name) + ":UMmu", Placed(crew[1].where));
  block("ShipA:Visitor", Placed(a, {kLock}));
  block(std::string(crew[2].name) + ":UMmu", Placed(crew[2].where));
  block("ShipB:Visitor", Placed(b, {kLock}));
  block(std::string(crew[3].name) + ":UMmu", Placed(crew[3].where));
  text += "END_SHIPS\n";
  s.sb.WriteFile("many.scn", text);
  std::string error;
  ASSERT_TRUE(s.w.LoadScenario(s.sb.Path("many.scn"), &error)) << error;
  for (const auto& c : crew) {
    OBJHANDLE h = s.w.VesselByName(c.name);
    ASSERT_NE(h, nullptr) << c.name;
    EXPECT_EQ(Offered(s, h), !c.waits) << c.name;
  }
}

TEST(CrewAirlockList, ACarrierMadeAfterTheLastLookIsSeenByTheNextCrewVessel) {
  Scene s;
  const VECTOR3 a = At(5000, 0), b = At(9000, 0);
  Ship(s, "ShipA", a, true);
  OBJHANDLE first = Crew(s, "First", Plus(a, kInBox));
  ASSERT_FALSE(Offered(s, first));
  Ship(s, "ShipB", b, true);
  OBJHANDLE second = Crew(s, "Second", Plus(b, kInBox));
  EXPECT_FALSE(Offered(s, second)) << "in ShipB's box";
}

TEST(CrewAirlockList, AVesselThatLeftAndACarrierThatCameAreBothSeen) {
  // As many vessels as when the list was last read, but one of them other.
  const VECTOR3 a = At(5000, 0), b = At(9000, 0);
  for (const bool stepFirst : {false, true}) {
    SCOPED_TRACE(stepFirst ? "looked in a step" : "looked in a creation");
    Scene s;
    OBJHANDLE plain = Ship(s, "Plain", At(20000, 0), false);
    Ship(s, "ShipA", a, true);
    OBJHANDLE first = Crew(s, "First", Plus(a, kInBox));
    OBJHANDLE second = Crew(s, "Second", Plus(a, kInBox));
    ASSERT_FALSE(Offered(s, first));
    if (stepFirst) {
      s.w.StepVessel(first, 0.0);
      ASSERT_FALSE(Offered(s, first));
    }
    ASSERT_TRUE(oapiDeleteVessel(plain));
    Ship(s, "ShipB", b, true);
    if (stepFirst) {
      s.w.Place(second, s.w.VesselByName("ShipB"), kInBox);
      s.w.StepVessel(second, 0.0);
      EXPECT_FALSE(Offered(s, second)) << "stepped in ShipB's box";
    } else {
      OBJHANDLE third = Crew(s, "Third", Plus(b, kInBox));
      EXPECT_FALSE(Offered(s, third)) << "made in ShipB's box";
    }
  }
}

TEST(CrewAirlockList, ABoxMadeBetweenFramesOfTheSameInstantIsSeenInTheNextFrame) {
  Scene s;
  const VECTOR3 a = At(5000, 0), v = At(9000, 0);
  OBJHANDLE shipA = Ship(s, "ShipA", a, true);
  OBJHANDLE plain = Ship(s, "Plain", v, false);
  // A crew vessel that has looked in a frame, and offered, then a new one.
  OBJHANDLE first = Crew(s, "First", Plus(a, kInBox));
  s.w.Frame(0.0);
  s.w.Place(first, shipA, _V(0, 0, 40));
  s.w.Frame(0.0);
  ASSERT_TRUE(Offered(s, first));
  OBJHANDLE second = Crew(s, "Second", Plus(a, kInBox));
  ASSERT_FALSE(Offered(s, second));

  // Not a moment later, the plain ship has a crew airlock, and Second stands in it.
  AddLockAround(s, plain, _V(0, 0, 10));
  s.w.Place(second, plain, _V(0, 0, 10));
  s.w.Frame(0.0);
  EXPECT_FALSE(Offered(s, second)) << "in Plain's new box";
  s.w.Place(second, plain, _V(0, 0, 30));
  s.w.Frame(0.0);
  EXPECT_TRUE(Offered(s, second)) << "out of every box";
}

// The crew vessels of a load look for crew airlocks without a world walk
// each: the host calls per crew vessel do not grow with the world.
TEST(CrewAirlockList, ALoadOfCrewVesselsCostsTheSameCallsPerVesselAtAnySize) {
  Scene s;
  auto callsPerCrewVessel = [&s](int n) {
    std::string text = "BEGIN_SHIPS\nShipA:Visitor\n  STATUS Landed\n  RPOS 5000 0 0\n  ";
    text += std::string(kLock) + "\nEND\n";
    for (int k = 0; k < n; ++k) {
      text += "Walker" + std::to_string(k) + ":UMmu\n  STATUS Landed\n  RPOS " +
              std::to_string(7000 + 10 * k) + " 0 0\nEND\n";
    }
    text += "END_SHIPS\n";
    s.sb.WriteFile("walkers.scn", text);
    s.w.ResetCalls();
    std::string error;
    EXPECT_TRUE(s.w.LoadScenario(s.sb.Path("walkers.scn"), &error)) << error;
    uint64_t calls = 0;
    for (OBJHANDLE h : s.VesselsOfClass("UMmu")) calls += s.w.Calls(h).Total();
    return static_cast<double>(calls) / n;
  };
  const double small = callsPerCrewVessel(50);
  const double large = callsPerCrewVessel(500);
  EXPECT_LT(large, 2 * small) << small << " calls per crew vessel of 50, " << large << " of 500";
}

}  // namespace
}  // namespace crewtest
