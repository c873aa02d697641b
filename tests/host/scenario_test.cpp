// Scenario files: load errors name the file and the line and leave the
// world empty; saving and loading again keeps the host's lines.
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "host_fixture.h"

namespace {

class ScenarioTest : public HostTest {};

// The lines of a saved scenario that begin with "  KEY ".
std::vector<std::string> LinesOf(const std::string& text, const std::string& key) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  " + key + " ", 0) == 0) out.push_back(line);
  }
  return out;
}

struct BadScenario {
  const char* what;
  const char* text;
  int line;
  const char* mentions;
};

const BadScenario kBadScenarios[] = {
    {"unknown class", "BEGIN_SHIPS\nA:Visitor\nEND\nB:NoSuchClass\nEND\nEND_SHIPS\n", 4,
     "NoSuchClass"},
    {"END_SHIPS inside a block", "BEGIN_SHIPS\nA:Visitor\n  STATUS Landed\nEND_SHIPS\n", 2, "END"},
    {"file ends inside a block", "BEGIN_SHIPS\nA:Visitor\n  STATUS Landed\n", 2, "END"},
    {"no END_SHIPS", "BEGIN_SHIPS\nA:Visitor\nEND\n", 3, "END_SHIPS"},
    {"block line outside a block", "BEGIN_SHIPS\nA:Visitor\nEND\n  RPOS 1 2 3\nEND_SHIPS\n", 4,
     "outside"},
    {"bad number",
     "BEGIN_SHIPS\nA:Visitor\n  STATUS Landed\n; a note\n\n  RVEL 1 2\nEND\nEND_SHIPS\n", 6,
     "RVEL"},
    {"bad number handed over by the module",
     "BEGIN_SHIPS\nA:HostProbe\n  RPOS 1 2 x3\nEND\nEND_SHIPS\n", 3, "RPOS"},
    {"DOCKED names an unknown vessel",
     "BEGIN_SHIPS\nA:Visitor\n  DOCK 0 0 1\n  DOCKED 0 Ghost 0\nEND\nEND_SHIPS\n", 4, "Ghost"},
    {"DOCKED names a missing port",
     "BEGIN_SHIPS\nA:Visitor\n  DOCK 0 0 1\n  DOCKED 0 B 1\nEND\nB:Visitor\n  DOCK 0 0 "
     "1\nEND\nEND_SHIPS\n",
     4, "port 1"},
    {"ATTACHED names an unknown point",
     "BEGIN_SHIPS\nA:Visitor\n  CREWLOCK 1 -2 2 -1 1 3 5 4\nEND\nB:Visitor\n  ATTACH APR1 0 -2 0\n"
     "  ATTACHED APR2 A UMmu\nEND\nEND_SHIPS\n",
     7, "APR2"},
    {"ATTACHED names an unknown vessel",
     "BEGIN_SHIPS\nB:Visitor\n  ATTACH APR1 0 -2 0\n  ATTACHED APR1 Ghost UMmu\nEND\nEND_SHIPS\n",
     4, "Ghost"},
};

TEST_F(ScenarioTest, LoadErrorsNameFileAndLineAndLeaveTheWorldEmpty) {
  for (const BadScenario& bad : kBadScenarios) {
    SCOPED_TRACE(bad.what);
    std::string error, path;
    EXPECT_FALSE(Load(bad.text, &error, &path));
    EXPECT_EQ(error.rfind(path + ":" + std::to_string(bad.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(bad.mentions), std::string::npos) << error;
    EXPECT_TRUE(world.Vessels().empty());
  }
}

TEST_F(ScenarioTest, ModulesGetTheBlockLinesWithoutNotesOrLeadingBlanks) {
  std::string error;
  ASSERT_TRUE(
      Load("BEGIN_SHIPS\nP:HostProbe\n\n  ; a note\n\t   RPOS 1 2 3  \nEND\nEND_SHIPS\n", &error))
      << error;
  std::vector<std::string> lines;
  for (const std::string& entry : TakeLog()) {
    if (entry.rfind("P:Line ", 0) == 0) lines.push_back(entry);
  }
  EXPECT_EQ(lines, std::vector<std::string>{"P:Line RPOS 1 2 3"});
  ExpectNear(world.GlobalPos(world.VesselByName("P")), _V(1, 2, 3));
}

TEST_F(ScenarioTest, VesselsWithoutPositionStandBesideTheFirstOne) {
  std::string error;
  ASSERT_TRUE(Load(
      "BEGIN_SHIPS\nFirst:Visitor\n  STATUS Free\n  RPOS 50 0 -20\n  AROT 0 1.1 0\nEND\n"
      "Second:Visitor\n  STATUS Free\nEND\nPlaced:Visitor\n  RPOS 7 7 7\nEND\nThird:Visitor\nEND\n"
      "END_SHIPS\n",
      &error))
      << error;
  OBJHANDLE first = world.VesselByName("First");
  EXPECT_EQ(world.Focus(), first) << "no focus block: the first vessel";
  const struct {
    const char* name;
    double x;
  } beside[] = {{"Second", 2000.0}, {"Third", 2100.0}};
  for (const auto& b : beside) {
    OBJHANDLE h = world.VesselByName(b.name);
    VECTOR3 pos{};
    world.StatusIn(h, first, &pos, nullptr);
    ExpectNear(pos, _V(b.x, 0, 0), 1e-9);
    EXPECT_TRUE(world.Landed(h)) << b.name;
  }
  ExpectNear(world.GlobalPos(world.VesselByName("Placed")), _V(7, 7, 7));
}

TEST_F(ScenarioTest, BlockWithoutLinesGetsTheDefaultState) {
  std::string error;
  ASSERT_TRUE(Load("BEGIN_SHIPS\nOnly:Visitor\nEND\nEND_SHIPS\n", &error)) << error;
  OBJHANDLE h = world.VesselByName("Only");
  ExpectNear(world.GlobalPos(h), _V(0, 0, 0));
  ExpectNear(world.GlobalVel(h), _V(0, 0, 0));
  EXPECT_TRUE(world.Landed(h));
  const MATRIX3 r = world.Rotation(h);
  EXPECT_EQ(r.m11 * r.m22 * r.m33, 1.0);
}

const char kLinked[] =
    "BEGIN_FOCUS\n  Ship Ship2\nEND_FOCUS\nBEGIN_SHIPS\n"
    "Dock1:Visitor\n  STATUS Free\n  RPOS 0.1 -2.5e-7 1234567.125\n  RVEL 1 2 3\n  AROT 0.3 -1.2 "
    "2.9\n"
    "  VROT 0 0.01 0\n  DOCK 0 0 5\n  DOCK 1 0 -5\n  CREWLOCK 1 -2 2 -1 1 3 5 4\nEND\n"
    "Ship2:Visitor\n  STATUS Landed\n  RPOS 10 0 0\n  DOCK 0 0 0\n  DOCKED 0 Dock1 1\n"
    "  ATTACH APR1 0 -2 0\n  ATTACHED APR1 Dock1 UMmu\nEND\nEND_SHIPS\n";

TEST_F(ScenarioTest, SaveAndLoadKeepStateDocksAndAttachments) {
  std::string error;
  ASSERT_TRUE(Load(kLinked, &error)) << error;
  OBJHANDLE dock1 = world.VesselByName("Dock1");
  OBJHANDLE ship2 = world.VesselByName("Ship2");
  ASSERT_EQ(world.Docks(dock1).size(), 2u);
  EXPECT_EQ(world.Docks(dock1)[1].mate, ship2);
  EXPECT_EQ(world.Docks(ship2)[0].mate, dock1);
  sim::AttachmentView lock;
  ASSERT_TRUE(world.FindAttachment(dock1, "UMmu", &lock));
  EXPECT_EQ(lock.attached, ship2);
  const VECTOR3 dockPos = world.GlobalPos(dock1), dockVel = world.GlobalVel(dock1);
  const VECTOR3 shipPos = world.GlobalPos(ship2);
  const MATRIX3 dockRot = world.Rotation(dock1);

  ASSERT_TRUE(world.SaveScenario(sandbox.Path("Scenarios/saved.scn"), &error)) << error;
  const std::string saved = sandbox.ReadFile("Scenarios/saved.scn");
  const size_t shipBlock = saved.find("Ship2:Visitor\n");
  ASSERT_NE(shipBlock, std::string::npos) << saved;
  EXPECT_LT(saved.find("  DOCKED 1 Ship2 0\n"), shipBlock) << "written by the lower index only\n"
                                                           << saved;
  EXPECT_EQ(saved.find("DOCKED", shipBlock), std::string::npos) << saved;
  EXPECT_NE(saved.find("  ATTACHED APR1 Dock1 UMmu\n", shipBlock), std::string::npos) << saved;
  EXPECT_EQ(saved.rfind("BEGIN_FOCUS\n  Ship Ship2\nEND_FOCUS\n", 0), 0u) << saved;

  ASSERT_TRUE(world.LoadScenario(sandbox.Path("Scenarios/saved.scn"), &error)) << error;
  dock1 = world.VesselByName("Dock1");
  ship2 = world.VesselByName("Ship2");
  EXPECT_EQ(world.GlobalPos(dock1).z, dockPos.z);
  EXPECT_EQ(world.GlobalPos(dock1).y, dockPos.y);
  EXPECT_EQ(world.GlobalVel(dock1).x, dockVel.x);
  EXPECT_NEAR(world.Rotation(dock1).m13, dockRot.m13, 1e-12);
  EXPECT_NEAR(world.Rotation(dock1).m21, dockRot.m21, 1e-12);
  ExpectNear(world.GlobalPos(ship2), shipPos, 1e-6);
  EXPECT_EQ(world.Docks(ship2)[0].mate, dock1);
  EXPECT_EQ(world.Focus(), ship2);
  ASSERT_TRUE(world.FindAttachment(dock1, "UMmu", &lock));
  EXPECT_EQ(lock.attached, ship2);

  // Saved again, the lines come back the same; orientation and the child's
  // position, which are recomputed, may differ in the last digits.
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("Scenarios/again.scn"), &error)) << error;
  const std::string again = sandbox.ReadFile("Scenarios/again.scn");
  for (const char* key :
       {"STATUS", "RVEL", "VROT", "DOCK", "DOCKED", "ATTACH", "ATTACHED", "CREWLOCK"}) {
    EXPECT_EQ(LinesOf(again, key), LinesOf(saved, key)) << key;
  }
  EXPECT_EQ(LinesOf(again, "RPOS")[0], LinesOf(saved, "RPOS")[0]);
  EXPECT_EQ(LinesOf(saved, "CREWLOCK"), std::vector<std::string>{"  CREWLOCK 1 -2 2 -1 1 3 5 4"});
}

namespace fs = std::filesystem;

// Mended: the host wrote "inf" and "nan" into RPOS and the other state lines,
// which its own reader refuses, so such a save did not load again.
TEST_F(ScenarioTest, StateBeyondFiniteNumbersIsSavedAsTheNearestAndLoadsAgain) {
  OBJHANDLE h = Make("Far", "Visitor", {"STATUS Free"});
  std::string error;
  std::vector<std::string> notes;
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("finite.scn"), &error, &notes)) << error;
  EXPECT_TRUE(notes.empty());

  const double inf = INFINITY, nan = NAN;
  world.SetGlobalPos(h, {inf, -inf, 3});
  world.SetGlobalVel(h, {nan, 1, 2});
  world.SetAngularVel(h, {0, inf, 0});
  world.SetRotation(h, _M(nan, 0, 0, 0, nan, 0, 0, 0, nan));
  world.AddDock(h, {nan, 0, 1}, {0, 0, 1}, {0, 1, 0});
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("far.scn"), &error, &notes)) << error;
  std::set<std::string> keys;
  for (const std::string& note : notes) {
    EXPECT_EQ(note.rfind("Far: ", 0), 0u) << note;
    keys.insert(note.substr(5, note.find(' ', 5) - 5));
  }
  EXPECT_EQ(keys, (std::set<std::string>{"RPOS", "RVEL", "AROT", "VROT", "DOCK"}));

  ASSERT_TRUE(world.LoadScenario(sandbox.Path("far.scn"), &error)) << error << "\n"
                                                                   << sandbox.ReadFile("far.scn");
  h = world.VesselByName("Far");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(world.GlobalPos(h).x, DBL_MAX);
  EXPECT_EQ(world.GlobalPos(h).y, -DBL_MAX);
  EXPECT_EQ(world.GlobalPos(h).z, 3);
  EXPECT_EQ(world.GlobalVel(h).x, 0);
  EXPECT_EQ(world.GlobalVel(h).z, 2);
  EXPECT_EQ(world.AngularVel(h).y, DBL_MAX);
  const MATRIX3 r = world.Rotation(h);
  EXPECT_EQ(std::vector<double>({r.m11, r.m12, r.m22, r.m31, r.m33}),
            std::vector<double>({1, 0, 1, 0, 1}));
  ASSERT_EQ(world.Docks(h).size(), 1u);
  ExpectNear(world.Docks(h)[0].pos, {0, 0, 1}, 0);
}

// Mended: a save truncated the old file and wrote into it, so a process that
// had it open or mapped (a loaded module) saw it change under it.
TEST_F(ScenarioTest, SaveReplacesTheFileWholeAndLeavesNothingBeside) {
  Make("Ship", "Visitor");
  sandbox.WriteFile("out/saved.scn", "old text\n");
  std::ifstream reader(sandbox.Path("out/saved.scn"), std::ios::binary);
  ASSERT_TRUE(reader);
  std::string error;
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("out/saved.scn"), &error)) << error;
  const std::string seen((std::istreambuf_iterator<char>(reader)),
                         std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "old text\n") << "the save wrote into the file that was open";
  EXPECT_NE(sandbox.ReadFile("out/saved.scn").find("Ship:Visitor\n"), std::string::npos);

  // A save that cannot take the place of what is there changes nothing.
  fs::create_directories(sandbox.Path("out/folder.scn"));
  EXPECT_FALSE(world.SaveScenario(sandbox.Path("out/folder.scn"), &error));
  EXPECT_NE(error.find("cannot write the scenario file"), std::string::npos) << error;
  EXPECT_FALSE(world.SaveScenario(sandbox.Path("out/none/x.scn"), &error));
  EXPECT_TRUE(fs::is_directory(sandbox.Path("out/folder.scn")));
  std::set<std::string> entries;
  for (const auto& e : fs::directory_iterator(sandbox.Path("out")))
    entries.insert(e.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"folder.scn", "saved.scn"}));
}

// Mended: saving over a module file the host had loaded rewrote the code the
// process was running, which ended it with SIGBUS.
TEST_F(ScenarioTest, ASaveDoesNotReplaceAModuleTheHostHasLoaded) {
  // A class of its own, so that its module is loaded from this sandbox.
  fs::copy_file(sandbox.Path("modules/Visitor.dll"), sandbox.Path("modules/SaveTarget.dll"));
  ASSERT_NE(Make("Ship", "SaveTarget"), nullptr);
  const std::string code = sandbox.ReadFile("modules/SaveTarget.dll");
  fs::create_symlink(sandbox.Path("modules/SaveTarget.dll"), sandbox.Path("link.dll"));
  fs::create_hard_link(sandbox.Path("modules/SaveTarget.dll"), sandbox.Path("hard.dll"));
  for (const char* name :
       {"modules/SaveTarget.dll", "modules/../modules/SaveTarget.dll", "link.dll", "hard.dll"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(world.SaveScenario(sandbox.Path(name), &error));
    EXPECT_NE(error.find("loaded into the host as a module"), std::string::npos) << error;
  }
  EXPECT_EQ(sandbox.ReadFile("modules/SaveTarget.dll"), code);
  std::string error;
  EXPECT_TRUE(world.SaveScenario(sandbox.Path("elsewhere.scn"), &error)) << error;
}

}  // namespace
