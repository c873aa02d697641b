// qorsim as a caller sees it: its exit status and where its messages point.
// Each test writes its scenario and script into its own sandbox and runs the
// built qorsim there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sandbox.h"

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

// The run's temporary folders go into the sandbox's tmp/, so that a test can
// see what a run leaves behind.
Result Qorsim(const Sandbox& box, const std::string& args) {
  fs::create_directories(box.Path("tmp"));
  std::string command = "cd '" + box.Dir() + "' && TMPDIR='" + box.Path("tmp") +
                        "' '" QORSIM_PATH "' " + args + " >qorsim.out 2>qorsim.err </dev/null";
  int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = box.ReadFile("qorsim.out");
  r.err = box.ReadFile("qorsim.err");
  return r;
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A visiting ship alone: the runner's contract does not need the base.
const char kScenario[] =
    "BEGIN_SHIPS\n"
    "Ship1:Visitor\n"
    "END\n"
    "END_SHIPS\n";

TEST(Runner, BrokenScriptIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  } cases[] = {
      {"run 1\nfly 2\n", 2, "unknown line 'fly'"},
      {"# a comment\n\nexpect debug \"open\n", 3, "not closed"},
      {"run soon\n", 1, "'soon' is not a number"},
      {"frame\nkey F13\n", 2, "unknown key 'F13'"},
      {"expect anim Ship1 1\n", 1, "too few arguments"},
      {"expect vessel Ship1 Ship2\n", 1, "too many arguments"},
      {"expect record config\\UMmutmp.cfg age \"old\"\n", 1, "the age is an integer"},
      {"expect record config\\UMmutmp.cfg colour 3\n", 1, "unknown record field 'colour'"},
      {"expect debug \"a \\n b\"\n", 1, "unknown escape"},
      {"ground Ship1 maybe\n", 1, "'maybe' must be on or off"},
      {"expect hud 1 2 plain\n", 1, "must be a text in double quotes"},
      // Mended: integers beyond what the host takes wrapped round (port
      // 4294967296 docked port 0).
      {"run 1\ndock Ship1 4294967296 Ship1 0\n", 2, "from 0 to 2147483647"},
      {"dock Ship1 0 Ship1 -1\n", 1, "from 0 to 2147483647"},
      {"dock Ship1 99999999999999999999 Ship1 0\n", 1, "from 0 to 2147483647"},
      {"expect hud 4294967296 0 \"x\"\n", 1, "from -2147483648 to 2147483647"},
      {"expect hud 0 -2147483649 \"x\"\n", 1, "from -2147483648 to 2147483647"},
      {"expect hud 0 0 \"x\" 0x100000000\n", 1, "from 0 to 0xFFFFFFFF"},
      {"expect hud 0 0 \"x\" -1\n", 1, "from 0 to 0xFFFFFFFF"},
      {"expect anim Ship1 4294967297 0\n", 1, "from 1 to 2147483647"},
      {"expect beacon Ship1 0 on\n", 1, "from 1 to 2147483647"},
      {"expect key K 4294967296\n", 1, "from -2147483648 to 2147483647"},
      {"expect record config\\UMmutmp.cfg age 4294967296\n", 1, "from -2147483648 to 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("scripts/s.qs", c.script);
    Result r = Qorsim(box, "run s.scn --script scripts/s.qs");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("scripts/s.qs:" + std::to_string(c.line) + ": "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(Runner, BadScenarioIsAnErrorNamingTheFileAndLine) {
  struct Case {
    const char* scenario;
    int line;  // the line the message must name; 0: any line, the host chooses
  } cases[] = {
      {"BEGIN_SHIPS\nShip1:Visitor\nEND\nShip2:Nowhere\nEND\nEND_SHIPS\n", 4},  // unknown class
      {"BEGIN_SHIPS\nShip1:Visitor\n  RPOS 1 2 x\nEND\nEND_SHIPS\n", 3},        // bad number
      {"BEGIN_SHIPS\nShip1:Visitor\n  STATUS Landed\n", 0},                     // no END
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Sandbox box;
    box.WriteFile("scn/bad.scn", c.scenario);
    box.WriteFile("s.qs", "print vessels\n");
    Result r = Qorsim(box, "run scn/bad.scn --script s.qs");
    EXPECT_EQ(r.status, 2);
    // The file as the caller named it, then its line: "scn/bad.scn:4: ...".
    const std::string file = "scn/bad.scn:";
    ASSERT_EQ(r.err.rfind(file, 0), 0u) << r.err;
    size_t digits = r.err.find_first_not_of("0123456789", file.size());
    ASSERT_GT(digits, file.size()) << "no line named: " << r.err;
    EXPECT_EQ(r.err[digits], ':') << r.err;
    if (c.line) {
      EXPECT_EQ(std::stoi(r.err.substr(file.size())), c.line) << r.err;
    }
    EXPECT_EQ(r.out.find("vessels:"), std::string::npos) << "the script ran: " << r.out;
  }
}

TEST(Runner, FailedExpectationStopsWithStatusOneAndSaysWhatWasSeen) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs",
                "expect mass Ship1 10000\n"
                "# the visitor weighs 10 t\n"
                "expect mass Ship1 9999.5\n"
                "save after.scn\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("s.qs:3: expectation failed: expect mass Ship1 9999.5"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("is 10000 kg"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("   1  expect mass Ship1 10000  =>  ok"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("after.scn"), std::string::npos) << "ran past the failure: " << r.out;
}

TEST(Runner, ErrorWhileRunningNamesTheLine) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs", "run 0.1\nfocus Nobody\nrun 1\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("s.qs:2: no vessel named \"Nobody\""), std::string::npos) << r.err;
}

TEST(Runner, ScriptFilesLieInTheWorkingFolderWhichGoesAwayUnlessKept) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs",
                "expect file s.scn\n"  // the scenario was brought in
                "expect nofile out.scn\n"
                "save out.scn\n"
                "expect file out.scn\n"
                "expect line out.scn \"Ship1:Visitor\"\n"
                "load out.scn\n"
                "expect vessel Ship1\n");
  Result r = Qorsim(box, "run s.scn --script s.qs --keep");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(box.Exists("out.scn")) << "saved beside the caller";

  const std::string marker = "working folder ";
  size_t at = r.out.find(marker);
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string kept = r.out.substr(at + marker.size());
  kept = kept.substr(0, kept.find(' '));
  EXPECT_EQ(fs::path(kept).parent_path(), fs::path(box.Path("tmp"))) << kept;
  EXPECT_TRUE(fs::exists(fs::path(kept) / "out.scn")) << kept;
  EXPECT_TRUE(fs::exists(fs::path(kept) / "modules" / "Visitor.dll")) << kept;
  fs::remove_all(kept);

  // Without --keep nothing of the run is left behind.
  r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
}

TEST(Runner, UsageErrorsGiveStatusTwo) {
  // No arguments at all is the demo (tests/demo), not a usage error.
  const char* cases[] = {
      "fly s.scn",
      "run",
      "run s.scn --step 0",
      "run s.scn --step",
      "run s.scn --hud-font 16",
      "run s.scn --bogus",
      "run s.scn other.scn",
      "run s.scn --sound nosuchvariant",
      "run missing.scn",
      "run s.scn --script missing.qs",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    Result r = Qorsim(box, args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err, "");
  }
}

// Without a place for its working folder the run is refused, not crashed.
TEST(Runner, MissingTemporaryFolderIsAnError) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  std::string command = "cd '" + box.Dir() + "' && TMPDIR='" + box.Path("no/such/folder") +
                        "' '" QORSIM_PATH "' run s.scn >qorsim.out 2>qorsim.err </dev/null";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_NE(box.ReadFile("qorsim.err").find("qorsim:"), std::string::npos);
}

// The largest values of each integer kind are taken, and reach the host as
// they were written.
TEST(Runner, IntegersAtTheEndsOfTheirRangesRun) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs", "expect hud 2147483647 -2147483648 \"x\" 0xFFFFFFFF\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("at (2147483647, -2147483648), expected \"x\" in 0xFFFFFFFF"),
            std::string::npos)
      << r.err;
}

// Mended: "save modules/QOR.dll" truncated and rewrote the module the process
// had loaded, and qorsim died of SIGBUS. Every file the run depends on is
// refused, however the path names it; the save is an error of the script.
TEST(Runner, SaveAndPictureRefuseTheFilesTheRunDependsOn) {
  struct Case {
    const char* scenario;  // as the caller names it
    const char* line;
    const char* says;
  } cases[] = {
      {"s.scn", "save modules/Visitor.dll", "a class module of the run"},
      {"s.scn", "save ./modules/../modules/Visitor.dll", "a class module of the run"},
      {"s.scn", "save modules\\Visitor.dll", "a class module of the run"},
      {"s.scn", "save modules/Visitor.DLL", "a class module of the run"},
      {"s.scn", "save modules/NotYetLoaded.dll", "a class module of the run"},
      {"s.scn", "save OrbiterSound.dll", "the sound add-on of the run"},
      {"s.scn", "save meshes/UMmu/ver.dtf", "a crew add-on file"},
      {"s.scn", "save config/../s.scn", "the scenario of the run"},
      {"s.scn", "save s.qs", "the script being run"},
      {"view.svg", "picture view.svg", "the scenario of the run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Sandbox box;
    box.WriteFile(c.scenario, kScenario);
    box.WriteFile("scripts/s.qs", std::string("run 0.1\n") + c.line + "\nrun 0.1\n");
    Result r = Qorsim(
        box, std::string("run ") + c.scenario + " --script scripts/s.qs --sound full --keep");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("scripts/s.qs:2: cannot ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;

    const std::string marker = "working folder ";
    const size_t at = r.out.find(marker);
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string kept = r.out.substr(at + marker.size());
    kept = kept.substr(0, kept.find(' '));
    EXPECT_EQ(Contents(fs::path(kept) / "modules" / "Visitor.dll"),
              Contents(fs::path(QORSIM_PATH).parent_path() / "modules" / "Visitor.dll"))
        << "the module file changed";
    EXPECT_EQ(Contents(fs::path(kept) / c.scenario), kScenario);
    fs::remove_all(kept);
  }
}

// Mended: a name that a saved scenario gives back as another name, or not
// at all, was taken; the save then loaded a different world or none.
TEST(Runner, SpawnRefusesANameItsSavedScenarioWouldNotKeep) {
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"\" Base1\"", "begins with a blank"},
      {"\"Base1 \"", "ends with a blank"},
      {"\"  \"", "begins with a blank"},
      {"\";x\"", "begins with ';'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", std::string("spawn Visitor ") + c.name + " Ship1 0 0 0\nsave x.scn\n");
    Result r = Qorsim(box, "run s.scn --script s.qs");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(
        r.err.rfind(std::string("s.qs:1: cannot create ") + c.name + " of class Visitor: ", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Mended: a vessel flown beyond the largest number was saved at "inf", which
// the host's reader refuses. It is saved at the largest number of its sign,
// the transcript says so, and the save loads again.
TEST(Runner, AVesselBeyondTheLargestNumberIsSavedSoThatItLoadsAgain) {
  Sandbox box;
  box.WriteFile("s.scn",
                "BEGIN_SHIPS\nFar:Visitor\n  STATUS Free\n  RVEL 1e308 0 -1e308\nEND\n"
                "Near:Visitor\nEND\nEND_SHIPS\n");
  box.WriteFile("s.qs",
                "frame 2\n"
                "save far.scn\n"
                "load far.scn\n"
                "expect line far.scn \"RPOS 1.7976931348623157e+308 0 -1.7976931348623157e+308\"\n"
                "place Near Far 1e308 0 0\n"
                "save far.scn\n"
                "load far.scn\n"
                "expect vessel Near\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("   2  save far.scn  =>  scenario saved to far.scn; Far: RPOS inf 0 -inf "
                       "saved as 1.7976931348623157e+308 0 -1.7976931348623157e+308"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   7  load far.scn  =>  world replaced by far.scn: Far, Near"),
            std::string::npos)
      << r.out;
}

// Mended: "print record config" (a folder) ended qorsim with a C++ library
// message and no line; "expect line" on a folder said it held no such line.
// A path that names no readable file is an error of the line that names it;
// a missing file fails the expectations that look for one, as before.
TEST(Runner, FileLinesThatCannotReadTheFileNameTheLine) {
  const std::string tooLong(300, 'a');
  struct Case {
    std::string line;
    int status;
    std::string says;
  } cases[] = {
      {"print record config", 2, "\"config\" is a folder, not a file"},
      {"expect record config age 1", 2, "\"config\" is a folder, not a file"},
      {"expect line config \"x\"", 2, "\"config\" is a folder, not a file"},
      {"expect file config", 2, "\"config\" is a folder, not a file"},
      {"expect nofile config", 2, "\"config\" is a folder, not a file"},
      {"load config", 2, "\"config\" is a folder, not a file"},
      {"print record missing.cfg", 2, "no file \"missing.cfg\" in the working folder"},
      {"expect record missing.cfg age 1", 1, "missing.cfg: no such file"},
      {"expect line missing.txt \"x\"", 1, "there is no file missing.txt"},
      {"expect file " + tooLong, 2, "cannot look at \"" + tooLong + "\": "},
      {"expect nofile " + tooLong, 2, "cannot look at"},
      {"expect line " + tooLong + " \"x\"", 2, "cannot look at"},
      {"print record " + tooLong, 2, "cannot look at"},
      {"load " + tooLong, 2, "cannot look at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", "run 0.1\n" + c.line + "\n");
    Result r = Qorsim(box, "run s.scn --script s.qs");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind("s.qs:2: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
