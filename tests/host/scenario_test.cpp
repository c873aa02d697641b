// Scenario files: load errors name the file and the line and leave the
// world empty; saving and loading again keeps the host's lines.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <utility>

#include "host_fixture.h"

namespace {

// Writes scenario texts into a sandbox folder, loads them into a simulated world and compares the
// errors, warnings, vessel states and saved files with what is expected. The failing loads are
// driven by tables of texts with their messages, and LoadErrors gathers the full list for those
// compared whole. The saving tests go the other way: they set up a world, save it, read the text
// and load it again, with SaveAndLoadPorts carrying plain numbers through that path in dock
// positions. A load replaces the vessels, so handles taken before it must be looked up again by
// name.
class ScenarioTest : public HostTest {
 protected:
  // Every error of a load that must fail, for tests that compare them whole.
  std::vector<std::string> LoadErrors(const std::string& text, std::string* path) {
    // Each call overwrites the same file. The path goes back to the caller because the messages
    // begin with it.
    sandbox.WriteFile("Scenarios/errors.scn", text);
    *path = sandbox.Path("Scenarios/errors.scn");
    // The checks here do not stop the test, so the caller still gets the list and can compare it
    // when one of them fails.
    std::vector<std::string> errors;
    EXPECT_FALSE(world.LoadScenario(*path, &errors)) << text;
    EXPECT_TRUE(world.Vessels().empty());
    return errors;
  }
  // Saves one vessel with a port at each three values and loads the file
  // back: the words saved and the values loaded, in order.
  void SaveAndLoadPorts(const std::vector<double>& values, std::vector<std::string>* words,
                        std::vector<double>* loaded);
};

// The lines of a saved scenario that begin with "  KEY ".
std::vector<std::string> LinesOf(const std::string& text, const std::string& key) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // rfind from position 0 matches at the start of the line and nowhere else. The blank after the
    // key matters: without it "DOCK" would also pick up the DOCKED lines.
    if (line.rfind("  " + key + " ", 0) == 0) out.push_back(line);
  }
  return out;
}

// One text that must fail to load. The line counts from 1 through the whole file, and the last
// field is a part of the message, not all of it.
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
    // The message must start with the place, as in "PATH:4: ", so a match further inside the text
    // does not pass.
    EXPECT_EQ(error.rfind(path + ":" + std::to_string(bad.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(bad.mentions), std::string::npos) << error;
    // Checked on each round, since the same world goes on to load the next text and must not carry
    // vessels over.
    EXPECT_TRUE(world.Vessels().empty());
  }
}

// One line for a vessel block, with the messages it must give but without the "PATH:3: " that the
// test puts before each.
struct BadLine {
  const char* line;
  std::vector<std::string> says;  // every error of the line, in order
};

// Each handed over by the module (HostProbe hands the host every line).
const BadLine kBadLines[] = {
    {"RPOS 1 2", {"RPOS needs 3 numbers, found 2"}},
    {"RVEL 1 2 3 4", {"RVEL needs 3 numbers, found 4"}},
    {"AROT", {"AROT needs 3 numbers, found 0"}},
    {"RPOS 1 2 1.2.3", {"\"1.2.3\" is not a number (RPOS needs 3 numbers)"}},
    {"VROT 0 1e999 0", {"\"1e999\" is not a finite number (VROT needs 3 numbers)"}},
    {"DOCK nan 0 1", {"\"nan\" is not a finite number (DOCK needs 3 numbers)"}},
    {"RPOS 1 x", {"RPOS needs 3 numbers, found 2", "\"x\" is not a number (RPOS needs 3 numbers)"}},
    {"RVEL a 2 -inf",
     {"\"a\" is not a number (RVEL needs 3 numbers)",
      "\"-inf\" is not a finite number (RVEL needs 3 numbers)"}},
    {"RPOS 1 2 3\x01", {"\"3\\x01\" is not a number (RPOS needs 3 numbers)"}},
    {"STATUS", {"STATUS needs Landed or Free, found nothing"}},
    {"STATUS Landed Free", {"STATUS needs one word, Landed or Free, found 2"}},
    {"STATUS landed", {"\"landed\" is not a status (STATUS needs Landed or Free)"}},
    {"DOCKED", {"DOCKED needs a port, a vessel name and its port, found 0 words"}},
    {"DOCKED 0 P", {"DOCKED needs a port, a vessel name and its port, found 2 words"}},
    {"DOCKED x P -1",
     {"\"x\" is not a port number (DOCKED needs a port, a vessel name and its port)",
      "\"-1\" is not a port number (DOCKED needs a port, a vessel name and its port)"}},
    {"DOCKED\v0 P 0", {"DOCKED needs a space or tab after it"}},
    {"ATTACHED APR1", {"ATTACHED needs a point id, a vessel name and its point id, found 1 word"}},
};

TEST_F(ScenarioTest, EachBadHostLineSaysWhichWordIsWrongAndWhatTheLineNeeds) {
  for (const BadLine& bad : kBadLines) {
    SCOPED_TRACE(bad.line);
    std::string path;
    const std::vector<std::string> errors = LoadErrors(
        std::string("BEGIN_SHIPS\nP:HostProbe\n  ") + bad.line + "\nEND\nEND_SHIPS\n", &path);
    std::vector<std::string> want;
    for (const std::string& says : bad.says) want.push_back(path + ":3: " + says);
    // Whole lists are compared, so an extra error, a lost one or a changed order fails as well as
    // a wrong word.
    EXPECT_EQ(errors, want);
  }
}

// Mended: a load stopped at its first error, so a file with several took a
// run for each.
TEST_F(ScenarioTest, OneLoadTellsEveryErrorInLineOrderAndRunsNoVessel) {
  Make("Finder", "HostProbe");  // finds the probe's log
  // Drops what Finder has logged so far. The last loop looks at each entry, and one such as
  // "Finder:PostCreation" would fail it.
  TakeLog();
  std::string path;
  const std::vector<std::string> errors = LoadErrors(
      "BEGIN_FOCUS\n"                // 1
      "  Ship Nobody\n"              // 2
      "END_FOCUS\n"                  // 3
      "BEGIN_SHIPS\n"                // 4
      "P:HostProbe\n"                // 5
      "  RPOS 1 2\n"                 // 6
      "  STATUS Flying\n"            // 7
      "END\n"                        // 8
      ":Visitor\n"                   // 9
      "  RPOS 1 2\n"                 // 10
      "END\n"                        // 11
      "Q:HostProbe\n"                // 12
      "  DOCKED 0 Ghost 0\n"         // 13
      "END\n"                        // 14
      "  stray line\n"               // 15
      "Lost:NoSuchClass\n"           // 16
      "END\n"                        // 17
      "R:HostProbe\n"                // 18
      "  ATTACHED APR1 Lost UMmu\n"  // 19
      "END\n"                        // 20
      "END_SHIPS\n",                 // 21
      &path);
  const std::string at = path + ":";
  EXPECT_EQ(errors, (std::vector<std::string>{
                        at + "2: unknown focus vessel \"Nobody\"",
                        at + "6: RPOS needs 3 numbers, found 2",
                        at + "7: \"Flying\" is not a status (STATUS needs Landed or Free)",
                        at + "9: vessel header \":Visitor\" has no name (NAME:CLASS)",
                        at + "13: DOCKED names unknown vessel \"Ghost\"",
                        at + "15: line outside a vessel block: \"stray line\" (a block begins "
                             "with a header NAME:CLASS)",
                        at + "16: unknown vessel class \"NoSuchClass\" (no module file)",
                    }));
  // Each vessel made was read and then ended; none was set going.
  std::vector<std::string> log = TakeLog();
  // R is in the list although its own block gives no error: the vessels are made while the file is
  // read, before it is known that the load fails.
  for (const char* name : {"P", "Q", "R"}) {
    const std::string n = name;
    EXPECT_NE(std::find(log.begin(), log.end(), n + ":Init"), log.end()) << n;
    EXPECT_NE(std::find(log.begin(), log.end(), n + ":Exit"), log.end()) << n;
  }
  // Searches for the event anywhere in the entry, so it holds for whichever vessel logged it.
  for (const std::string& entry : log) {
    EXPECT_EQ(entry.find("PostCreation"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Focus"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("Visual"), std::string::npos) << entry;
  }
}

// An error that stops a block, a header or a section is told once: what
// depends on it is passed over rather than told again.
TEST_F(ScenarioTest, WhatDependsOnAnErrorIsNotToldAgain) {
  const struct {
    const char* what;
    const char* text;
    const char* says;  // the one error, after "PATH:"
  } cases[] = {
      {"focus on a block of an unknown class",
       "BEGIN_FOCUS\n  Ship Lost\nEND_FOCUS\nBEGIN_SHIPS\nLost:NoSuchClass\nEND\nEND_SHIPS\n",
       "5: unknown vessel class \"NoSuchClass\" (no module file)"},
      {"DOCKED to a block without END",
       "BEGIN_SHIPS\nB:Visitor\n  DOCK 0 0 1\n  DOCKED 0 A 0\nEND\nA:Visitor\n  DOCK 0 0 1\n"
       "END_SHIPS\n",
       "6: missing END of vessel block \"A\""},
      {"DOCKED to a block without a class",
       "BEGIN_SHIPS\nA:\nEND\nB:Visitor\n  DOCK 0 0 1\n  DOCKED 0 A 0\nEND\nEND_SHIPS\n",
       "2: vessel header \"A:\" has no class (NAME:CLASS)"},
      {"the file ends inside a block", "BEGIN_SHIPS\nA:Visitor\n  STATUS Landed\n",
       "2: missing END of vessel block \"A\""},
      {"the focus section swallows the ships",
       "BEGIN_FOCUS\n  Ship A\nBEGIN_SHIPS\nA:Visitor\nEND\nEND_SHIPS\n", "1: missing END_FOCUS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path;
    const std::vector<std::string> errors = LoadErrors(c.text, &path);
    // A list of exactly one: a follow-up error would make it longer and fail.
    EXPECT_EQ(errors, std::vector<std::string>{path + ":" + c.says});
  }
}

TEST_F(ScenarioTest, AVesselMadeFromLinesTellsEveryBadLineAndIsNotMade) {
  std::string error;
  // There is no file here, so the vessel name stands where the path would, and lines count from 1
  // within the list. "STATUS x" is the third entry, hence "Ship:3". The good second line does not
  // stop the reading, and the errors are joined by line breaks with none at the end.
  EXPECT_EQ(world.CreateVesselFromLines("Ship", "Visitor", {"RPOS 1 2", "STATUS Free", "STATUS x"},
                                        &error),
            nullptr);
  EXPECT_EQ(error,
            "Ship:1: RPOS needs 3 numbers, found 2\n"
            "Ship:3: \"x\" is not a status (STATUS needs Landed or Free)");
  // A refused vessel must not stay behind under its name.
  EXPECT_EQ(world.VesselByName("Ship"), nullptr);
}

// The reason is asked only for lines the host does not know, as the module
// hands each over, with the vessel whose block it is.
TEST_F(ScenarioTest, ALineLeftByModuleAndHostIsToldWithTheReasonAsked) {
  std::vector<std::pair<std::string, std::string>> asked;
  // An empty answer means no reason of its own, and the host then uses its standard wording.
  world.SetLeftLineReason([this, &asked](OBJHANDLE v, const std::string& line) {
    asked.emplace_back(world.NameOf(v), line);
    return line.rfind("WHY", 0) == 0 ? std::string("a reason of its own") : std::string();
  });
  std::string error, path;
  const bool loaded = Load(
      "BEGIN_SHIPS\nP:HostProbe\n  RPOS 1 2 3\n  WHY 1\n  FLUX 2\nEND\nQ:Visitor\n  WHY 3\n"
      "END\nEND_SHIPS\n",
      &error, &path);
  // Taken away before the first assertion that can leave the test, because the function refers to
  // the local list.
  world.SetLeftLineReason(nullptr);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(world.TakeScenarioWarnings(),
            (std::vector<std::string>{path + ":4: a reason of its own, ignored: \"WHY 1\"",
                                      path + ":5: line not understood, ignored: \"FLUX 2\"",
                                      path + ":8: a reason of its own, ignored: \"WHY 3\""}));
  // One question for each line left over, in file order. Q is a Visitor, so this also covers a
  // module other than the probe.
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{
                       {"P", "WHY 1"}, {"P", "FLUX 2"}, {"Q", "WHY 3"}}));
}

TEST_F(ScenarioTest, ModulesGetTheBlockLinesWithoutNotesOrLeadingBlanks) {
  std::string error;
  ASSERT_TRUE(
      Load("BEGIN_SHIPS\nP:HostProbe\n\n  ; a note\n\t   RPOS 1 2 3  \nEND\nEND_SHIPS\n", &error))
      << error;
  // Keeps the probe's Line entries and leaves out its other callbacks, so the comparison below is
  // about the lines alone.
  std::vector<std::string> lines;
  for (const std::string& entry : TakeLog()) {
    if (entry.rfind("P:Line ", 0) == 0) lines.push_back(entry);
  }
  // One entry in all: the blank line and the note are dropped, and the blanks after the last
  // number are cut off as well as those in front.
  EXPECT_EQ(lines, std::vector<std::string>{"P:Line RPOS 1 2 3"});
  // The probe hands the line back to the host's parser, so the position shows that the line also
  // had its effect.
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
  // Distances along x from First: 2000 for the first vessel without a position and 100 more for
  // the next. Placed stands between them in the file but has its own RPOS and takes no place in
  // the row, otherwise Third would be at 2200.
  const struct {
    const char* name;
    double x;
  } beside[] = {{"Second", 2000.0}, {"Third", 2100.0}};
  for (const auto& b : beside) {
    OBJHANDLE h = world.VesselByName(b.name);
    VECTOR3 pos{};
    world.StatusIn(h, first, &pos, nullptr);
    ExpectNear(pos, _V(b.x, 0, 0), 1e-9);
    // Second asks for STATUS Free, yet without a position it ends up landed beside First.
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
  // The entries of a rotation matrix lie between -1 and 1, so a diagonal product of exactly 1
  // leaves nothing for the entries off the diagonal.
  EXPECT_EQ(r.m11 * r.m22 * r.m33, 1.0);
}

// Two vessels joined twice: by a dock, stated in the block of the second one, and by an attachment
// with Ship2 as the child. The focus is on the second vessel, so a reader that ignored the focus
// block and took the first would be noticed.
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
  // The file states the dock once, under Ship2, but both ports must know their mate.
  EXPECT_EQ(world.Docks(dock1)[1].mate, ship2);
  EXPECT_EQ(world.Docks(ship2)[0].mate, dock1);
  sim::AttachmentView lock;
  ASSERT_TRUE(world.FindAttachment(dock1, "UMmu", &lock));
  EXPECT_EQ(lock.attached, ship2);
  // Kept as values before the load below replaces the vessels they are read from.
  const VECTOR3 dockPos = world.GlobalPos(dock1), dockVel = world.GlobalVel(dock1);
  const VECTOR3 shipPos = world.GlobalPos(ship2);
  const MATRIX3 dockRot = world.Rotation(dock1);

  ASSERT_TRUE(world.SaveScenario(sandbox.Path("Scenarios/saved.scn"), &error)) << error;
  const std::string saved = sandbox.ReadFile("Scenarios/saved.scn");
  const size_t shipBlock = saved.find("Ship2:Visitor\n");
  ASSERT_NE(shipBlock, std::string::npos) << saved;
  // The block start divides the text in two. The input line "DOCKED 0 Dock1 1" under Ship2 comes
  // back as "DOCKED 1 Ship2 0" under Dock1, the same joint seen from the other side. If it is
  // missing, find gives npos, the largest value, and the comparison fails.
  EXPECT_LT(saved.find("  DOCKED 1 Ship2 0\n"), shipBlock) << "written by the lower index only\n"
                                                           << saved;
  EXPECT_EQ(saved.find("DOCKED", shipBlock), std::string::npos) << saved;
  // The attachment, unlike the dock, is written in the block of the child.
  EXPECT_NE(saved.find("  ATTACHED APR1 Dock1 UMmu\n", shipBlock), std::string::npos) << saved;
  EXPECT_EQ(saved.rfind("BEGIN_FOCUS\n  Ship Ship2\nEND_FOCUS\n", 0), 0u) << saved;

  ASSERT_TRUE(world.LoadScenario(sandbox.Path("Scenarios/saved.scn"), &error)) << error;
  // The load has made new vessels, so the old handles no longer serve.
  dock1 = world.VesselByName("Dock1");
  ship2 = world.VesselByName("Ship2");
  // Compared exactly, since the saved decimal text must give the same double. The rotation is
  // stored as three angles and worked out again, so it gets a small tolerance.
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
    // Compares the lines as text and in order, which also catches a number whose spelling changes
    // from one save to the next.
    EXPECT_EQ(LinesOf(again, key), LinesOf(saved, key)) << key;
  }
  // Entry 0 belongs to Dock1, the first block. Ship2's position is left out as it follows from the
  // attachment.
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
  // A state of ordinary numbers must give no notes; this is the base for the notes expected below.
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("finite.scn"), &error, &notes)) << error;
  EXPECT_TRUE(notes.empty());

  const double inf = INFINITY, nan = NAN;
  // Each kind of bad value appears: plus and minus infinity, and not-a-number. The good values
  // beside them, such as the 3 here, must come through unchanged.
  world.SetGlobalPos(h, {inf, -inf, 3});
  world.SetGlobalVel(h, {nan, 1, 2});
  world.SetAngularVel(h, {0, inf, 0});
  world.SetRotation(h, _M(nan, 0, 0, 0, nan, 0, 0, 0, nan));
  world.AddDock(h, {nan, 0, 1}, {0, 0, 1}, {0, 1, 0});
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("far.scn"), &error, &notes)) << error;
  std::set<std::string> keys;
  for (const std::string& note : notes) {
    EXPECT_EQ(note.rfind("Far: ", 0), 0u) << note;
    // Cuts out the word after "Far: ", which is five characters long: a note that begins "Far:
    // RPOS " gives "RPOS". The set folds several notes about one key into one.
    keys.insert(note.substr(5, note.find(' ', 5) - 5));
  }
  EXPECT_EQ(keys, (std::set<std::string>{"RPOS", "RVEL", "AROT", "VROT", "DOCK"}));

  ASSERT_TRUE(world.LoadScenario(sandbox.Path("far.scn"), &error)) << error << "\n"
                                                                   << sandbox.ReadFile("far.scn");
  h = world.VesselByName("Far");
  ASSERT_NE(h, nullptr);
  // Infinity becomes the largest double with its sign kept, and not-a-number becomes 0.
  EXPECT_EQ(world.GlobalPos(h).x, DBL_MAX);
  EXPECT_EQ(world.GlobalPos(h).y, -DBL_MAX);
  EXPECT_EQ(world.GlobalPos(h).z, 3);
  EXPECT_EQ(world.GlobalVel(h).x, 0);
  EXPECT_EQ(world.GlobalVel(h).z, 2);
  EXPECT_EQ(world.AngularVel(h).y, DBL_MAX);
  const MATRIX3 r = world.Rotation(h);
  // A rotation made of not-a-number loads as no rotation at all, the identity matrix.
  EXPECT_EQ(std::vector<double>({r.m11, r.m12, r.m22, r.m31, r.m33}),
            std::vector<double>({1, 0, 1, 0, 1}));
  ASSERT_EQ(world.Docks(h).size(), 1u);
  // A tolerance of 0 asks for the exact position, with the bad x replaced by 0.
  ExpectNear(world.Docks(h)[0].pos, {0, 0, 1}, 0);
}

// Gives the raw bits, so that 0 and -0, which compare equal as doubles, are told apart. The copy
// through memcpy is the permitted way to read a double as an integer.
uint64_t Bits(double d) {
  uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// The three numbers of every "  DOCK X Y Z" line saved, in order. The host
// keeps a port's position as the line gives it, so that a value goes
// through the text alone (RPOS, against the planet, adds 0 and loses -0).
std::vector<std::string> SavedDockWords(const std::string& saved) {
  std::vector<std::string> out;
  std::istringstream in(saved);
  for (std::string line; std::getline(in, line);) {
    // The blank after DOCK keeps DOCKED lines out, and the prefix is 7 characters long, which is
    // where the numbers start.
    if (line.rfind("  DOCK ", 0) != 0) continue;
    std::istringstream words(line.substr(7));
    for (std::string w; words >> w;) out.push_back(w);
  }
  return out;
}

void ScenarioTest::SaveAndLoadPorts(const std::vector<double>& values,
                                    std::vector<std::string>* words, std::vector<double>* loaded) {
  // Expects a count of values that divides by three; one or two left over at the end would not be
  // saved. A failed assertion leaves this function but not the test that called it, so callers
  // check both sizes before they use an index.
  OBJHANDLE h = Make("N", "Visitor");
  for (size_t i = 0; i + 2 < values.size(); i += 3)
    world.AddDock(h, {values[i], values[i + 1], values[i + 2]}, {0, 0, 1}, {0, 1, 0});
  std::string error;
  ASSERT_TRUE(world.SaveScenario(sandbox.Path("n.scn"), &error)) << error;
  *words = SavedDockWords(sandbox.ReadFile("n.scn"));
  ASSERT_TRUE(world.LoadScenario(sandbox.Path("n.scn"), &error)) << error;
  // The ports come back in the order they were added, so position i here matches position i in the
  // values given.
  loaded->clear();
  for (const sim::DockView& d : world.Docks(world.VesselByName("N")))
    loaded->insert(loaded->end(), {d.pos.x, d.pos.y, d.pos.z});
}

// Mended: numbers were saved as printf's %g wrote them, 630 as "6.3e+02".
TEST_F(ScenarioTest, SavedNumbersArePlainDecimalAndLoadBackBitForBit) {
  // The borders between the two notations are in the list: 0.000001 and 1e20 are plain, 1e-7 and
  // 1e21 have an exponent. The text has the fewest digits that still give the double back, so
  // 123456789012345678901 ends in zeros after its 17th digit.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {630, "630"},
      {-10, "-10"},
      {17.28, "17.28"},
      {0.1, "0.1"},
      {0, "0"},
      {-0.0, "-0"},
      {0.30000000000000004, "0.30000000000000004"},
      {1234567.125, "1234567.125"},
      {6371000, "6371000"},
      {9007199254740993.0, "9007199254740992"},  // 2^53 + 1 is no double
      {-0.00001, "-0.00001"},
      {0.000001, "0.000001"},
      {0.0000015, "0.0000015"},
      {1e-7, "1e-07"},
      {-2.4492935982947064e-16, "-2.4492935982947064e-16"},
      {1e20, "100000000000000000000"},
      {123456789012345678901.0, "123456789012345680000"},
      {1e21, "1e+21"},
      {1e300, "1e+300"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {-DBL_MAX, "-1.7976931348623157e+308"},
      {DBL_MIN, "2.2250738585072014e-308"},
      {4.9406564584124654e-324, "5e-324"},                 // the least denormal
      {1.5e-323, "1.5e-323"},                              // three times it
      {2.225073858507201e-308, "2.225073858507201e-308"},  // the largest denormal
  };
  std::vector<double> values;
  // The value under test is x of its port; 1 and 2 merely fill y and z. Case i is therefore found
  // at index 3 * i.
  for (const auto& c : cases) values.insert(values.end(), {c.value, 1, 2});
  std::vector<std::string> words;
  std::vector<double> loaded;
  SaveAndLoadPorts(values, &words, &loaded);
  ASSERT_EQ(words.size(), values.size());
  ASSERT_EQ(loaded.size(), values.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    EXPECT_EQ(words[3 * i], cases[i].text);
    EXPECT_EQ(Bits(loaded[3 * i]), Bits(cases[i].value));
  }
}

// Digits printf needs to give d back, the fewest of them: no saved text may
// need more.
int PrintfDigits(double d) {
  char buf[40];
  // Tries one digit more each time: 630 gives "6e+02", which reads as 600, and then "6.3e+02",
  // which is right, so the answer is 2. For a finite double this ends at 17 digits at the latest;
  // not-a-number never equals itself, so the loop would not end for it.
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, d);
    if (std::strtod(buf, nullptr) == d) return digits;
  }
}

// Counts from the first digit that is not zero, with sign, point and exponent left out.
// "0.0000015" has the digits 00000015, of which the last two count, and "630" counts as two
// because its final zero gives only the size.
int SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('e'));
  std::string digits;
  for (char c : mantissa)
    if (c >= '0' && c <= '9') digits += c;
  const size_t first = digits.find_first_not_of('0');
  // The text has no digit but zeros, so it stands for 0 and counts as one digit.
  if (first == std::string::npos) return 1;
  // Trailing zeros of a whole number stand for the exponent.
  const size_t last =
      mantissa.find('.') == std::string::npos ? digits.find_last_not_of('0') : digits.size() - 1;
  return static_cast<int>(last - first + 1);
}

TEST_F(ScenarioTest, AnyFiniteNumberIsSavedShortAndLoadsBackBitForBit) {
  // A fixed seed, so that a failure comes back when the same build runs again.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-8, 22);
  std::vector<double> values;
  // 1500 values fill 500 ports with none left over. The kind of value depends on how many are kept
  // so far, so a rejected one is drawn again in the same way.
  while (values.size() < 1500) {
    double d;
    if (values.size() % 2 == 0) {  // any bits
      const uint64_t b = rng();
      std::memcpy(&d, &b, sizeof d);
    } else {  // the range written in plain decimal, and just beyond it
      // Sizes reach up to about 1e23 and down below 1e-8, past both borders of plain notation.
      // Every third of these is rounded, to test whole numbers too.
      d = mantissa(rng) * std::pow(10.0, exponent(rng));
      if (values.size() % 6 == 1) d = std::round(d);
    }
    // Random bits can also form infinity or not-a-number, which would not load back unchanged.
    if (std::isfinite(d)) values.push_back(d);
  }
  std::vector<std::string> words;
  std::vector<double> loaded;
  SaveAndLoadPorts(values, &words, &loaded);
  ASSERT_EQ(words.size(), values.size());
  ASSERT_EQ(loaded.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const double d = values[i];
    const std::string& text = words[i];
    SCOPED_TRACE(text);
    EXPECT_EQ(Bits(loaded[i]), Bits(d));
    // Zeros that merely fill up a large whole number are not counted, so plain notation is not at
    // a disadvantage against printf's exponent form.
    EXPECT_LE(SignificantDigits(text), PrintfDigits(d));
    // An exponent only outside [1e-6, 1e21).
    const bool plain = d == 0 || (std::fabs(d) >= 1e-6 && std::fabs(d) < 1e21);
    // Works both ways: an exponent inside the range fails, and so does its absence outside.
    EXPECT_EQ(text.find('e') == std::string::npos, plain);
  }
}

// Mended: a save truncated the old file and wrote into it, so a process that
// had it open or mapped (a loaded module) saw it change under it.
TEST_F(ScenarioTest, SaveReplacesTheFileWholeAndLeavesNothingBeside) {
  Make("Ship", "Visitor");
  sandbox.WriteFile("out/saved.scn", "old text\n");
  // Opened before the save and read after it. The stream stays with the old file while the path
  // comes to name the new one, so it must still give the old text.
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
  // A folder already has this name, so the finished file cannot be put there. Below, the parent
  // folder does not exist.
  EXPECT_FALSE(world.SaveScenario(sandbox.Path("out/folder.scn"), &error));
  EXPECT_NE(error.find("cannot write the scenario file"), std::string::npos) << error;
  EXPECT_FALSE(world.SaveScenario(sandbox.Path("out/none/x.scn"), &error));
  EXPECT_TRUE(fs::is_directory(sandbox.Path("out/folder.scn")));
  // Lists the whole folder, so a helper file left by the good save or by the failed ones would
  // show up.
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
  // The bytes before the attempts, to be compared after them.
  const std::string code = sandbox.ReadFile("modules/SaveTarget.dll");
  fs::create_symlink(sandbox.Path("modules/SaveTarget.dll"), sandbox.Path("link.dll"));
  fs::create_hard_link(sandbox.Path("modules/SaveTarget.dll"), sandbox.Path("hard.dll"));
  // Four names for one file: direct, by way of "..", through a symbolic link and as a hard link.
  // The hard link has a path of its own that leads to no other, so comparing paths is not enough
  // to recognise it.
  for (const char* name :
       {"modules/SaveTarget.dll", "modules/../modules/SaveTarget.dll", "link.dll", "hard.dll"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(world.SaveScenario(sandbox.Path(name), &error));
    EXPECT_NE(error.find("loaded into the host as a module"), std::string::npos) << error;
  }
  EXPECT_EQ(sandbox.ReadFile("modules/SaveTarget.dll"), code);
  std::string error;
  // The refusals are about the target alone: the same world can still be saved under another name.
  EXPECT_TRUE(world.SaveScenario(sandbox.Path("elsewhere.scn"), &error)) << error;
}

}  // namespace
