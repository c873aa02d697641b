// The life of a run, in the process: however a command leaves its stage, the
// world is closed (its modules unloaded), the caller is back in their own
// folder and the working folder is gone; and the stage tells what went wrong
// in the command's voice. Each case runs in a process of its own, as each
// run has the host to itself.
#include "stage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "world.h"

namespace {

namespace fs = std::filesystem;
using qorsim::Stage;

const char kScenarioText[] = "BEGIN_SHIPS\nShip1:Visitor\nEND\nEND_SHIPS\n";
// Ship2's class has no module.
const char kBadScenarioText[] = "BEGIN_SHIPS\nShip1:Visitor\nEND\nShip2:Nowhere\nEND\nEND_SHIPS\n";
const char kOddScenarioText[] = "BEGIN_SHIPS\nShip1:Visitor\n  FLUX 1 2 3\nEND\nEND_SHIPS\n";

// A place of its own: the caller's folder, holding the files a run brings
// in, and the temporary folder the working folder is made in.
class StageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qorsim-lib-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(root_ / "caller" / "scn");
    fs::create_directories(root_ / "tmp");
    ASSERT_EQ(setenv("TMPDIR", (root_ / "tmp").c_str(), 1), 0);
    previous_ = fs::current_path();
    fs::current_path(root_ / "caller");
    caller_ = fs::current_path();
    Write("s.scn", kScenarioText);
    Write("scn/bad.scn", kBadScenarioText);
    Write("scn/odd.scn", kOddScenarioText);
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(root_, ec);
  }

  void Write(const std::string& name, const char* text) const {
    std::ofstream(root_ / "caller" / name, std::ios::binary) << text;
  }
  // With the sound add-on, which the host loads on entering the folder, so
  // that a world left open shows even when no scenario came to be loaded.
  static qorsim::FolderOptions Built() {
    qorsim::FolderOptions o;
    o.installDir = QOR_BINARY_DIR;
    o.soundVariant = "full";
    return o;
  }
  // What a stage must leave behind: nothing.
  void ExpectLeftAsFound(const std::string& dir) const {
    EXPECT_EQ(fs::current_path(), caller_);
    EXPECT_FALSE(fs::exists(dir)) << dir;
    EXPECT_TRUE(fs::is_empty(root_ / "tmp"));
    EXPECT_TRUE(sim::World::Get().Vessels().empty()) << "the world was not closed";
    sim::ModuleView module;
    EXPECT_FALSE(sim::World::Get().ModuleOf("Visitor", &module)) << "a module stayed loaded";
    EXPECT_EQ(sim::World::Get().SoundAddonHandle(), nullptr) << "the sound add-on stayed loaded";
  }

  fs::path root_, previous_, caller_;
};

// How far a command got before it left the stage.
enum class Exit { kMade, kBrought, kBadScenario, kOpened, kThrown };

class StageExit : public StageTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(StageExit, EveryWayOutClosesTheWorldAndGivesTheCallerTheirFolderBack) {
  const Exit exit = GetParam();
  std::string dir;
  // The command: it leaves its stage at the step the case names.
  const auto command = [&] {
    Stage stage({"qorsim play: ", false});
    ASSERT_TRUE(stage.Make(Built()));
    dir = stage.Dir();
    ASSERT_TRUE(fs::is_directory(fs::path(dir) / "modules"));
    if (exit == Exit::kMade) return;
    ASSERT_TRUE(stage.Bring(exit == Exit::kBadScenario ? "scn/bad.scn" : "s.scn"));
    if (exit == Exit::kBrought) return;
    const bool opened = stage.Open();
    EXPECT_EQ(opened, exit != Exit::kBadScenario);
    EXPECT_EQ(fs::current_path(), fs::path(dir));
    EXPECT_NE(sim::World::Get().SoundAddonHandle(), nullptr);
    if (!opened) return;
    ASSERT_NE(sim::World::Get().VesselByName("Ship1"), nullptr);
    if (exit == Exit::kThrown) throw std::runtime_error("a file system refusal");
  };
  testing::internal::CaptureStderr();
  try {
    command();
  } catch (const std::runtime_error&) {
    EXPECT_EQ(exit, Exit::kThrown);
  }
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(dir.empty());
  ExpectLeftAsFound(dir);
  if (exit == Exit::kBadScenario)
    EXPECT_EQ(err.rfind("qorsim play: bad.scn:4: unknown vessel class \"Nowhere\"", 0), 0u) << err;
  else
    EXPECT_EQ(err, "");
}

std::string Named(Exit exit) {
  const char* const names[] = {"Made", "Brought", "BadScenario", "Opened", "Thrown"};
  return names[static_cast<int>(exit)];
}
void PrintTo(Exit exit, std::ostream* os) { *os << Named(exit); }
std::string ExitName(const ::testing::TestParamInfo<Exit>& exit) { return Named(exit.param); }

INSTANTIATE_TEST_SUITE_P(Stage, StageExit,
                         ::testing::Values(Exit::kMade, Exit::kBrought, Exit::kBadScenario,
                                           Exit::kOpened, Exit::kThrown),
                         ExitName);

// run names the scenario as the caller gave it, first, as a compiler names a
// file; play tells the host's words after its own name.
struct Voiced {
  const char* name;
  bool asGiven;
  const char* scenario;
  const char* told;
};

void PrintTo(const Voiced& voiced, std::ostream* os) { *os << voiced.name; }
std::string VoicedName(const ::testing::TestParamInfo<Voiced>& voiced) { return voiced.param.name; }

class StageVoice : public StageTest, public ::testing::WithParamInterface<Voiced> {};

TEST_P(StageVoice, TheScenariosErrorsAndWarningsAreToldInTheCommandsVoice) {
  const Voiced& v = GetParam();
  testing::internal::CaptureStderr();
  std::string dir;
  {
    Stage stage({v.asGiven ? "qorsim: " : "qorsim play: ", v.asGiven});
    ASSERT_TRUE(stage.Make(Built()));
    dir = stage.Dir();
    ASSERT_TRUE(stage.Bring(v.scenario));
    if (stage.Open()) stage.TellWarnings();
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.substr(0, std::string(v.told).size()), v.told) << err;
  ExpectLeftAsFound(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Stage, StageVoice,
    ::testing::Values(
        Voiced{"RunError", true, "scn/bad.scn", "scn/bad.scn:4: unknown vessel class \"Nowhere\""},
        Voiced{"PlayError", false, "scn/bad.scn",
               "qorsim play: bad.scn:4: unknown vessel class \"Nowhere\""},
        Voiced{"RunWarning", true, "scn/odd.scn",
               "warning: scn/odd.scn:3: line not understood, ignored: \"FLUX 1 2 3\"\n"},
        Voiced{"PlayWarning", false, "scn/odd.scn",
               "qorsim play: warning: odd.scn:3: line not understood, ignored: \"FLUX 1 2 "
               "3\"\n"}),
    VoicedName);

TEST_F(StageTest, FilesThatCannotComeInAreRefusedBeforeEitherDoes) {
  Write("scn/S.SCN", "run 1\n");
  struct Case {
    const char* scenario;
    const char* script;
    const char* told;
  } cases[] = {
      // One file to the host's folder, whatever the letter case.
      {"s.scn", "scn/S.SCN", "qorsim: the scenario and the script have the same file name s.scn\n"},
      {"missing.scn", "", "qorsim: missing.scn: no such file\n"},
      {"s.scn", "missing.qs", "qorsim: missing.qs: no such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    std::string dir;
    testing::internal::CaptureStderr();
    {
      Stage stage({"qorsim: ", true});
      ASSERT_TRUE(stage.Make(Built()));
      dir = stage.Dir();
      EXPECT_FALSE(stage.Bring(c.scenario, c.script));
      if (c.script == std::string("scn/S.SCN")) {
        EXPECT_FALSE(fs::exists(fs::path(dir) / "s.scn"));
        EXPECT_FALSE(fs::exists(fs::path(dir) / "S.SCN"));
      }
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
    ExpectLeftAsFound(dir);
  }
}

}  // namespace
