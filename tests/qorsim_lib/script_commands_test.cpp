// Script lines run in the process, one after another in one world, as a
// script runs them: what each does to the world, and the words and kind of
// its outcome. tests/runner sees the same through the process.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "line_table.h"
#include "script.h"
#include "session.h"
#include "stage.h"
#include "world.h"

namespace {

namespace fs = std::filesystem;
using qorsim::Outcome;

const char kScenario[] =
    "BEGIN_SHIPS\n"
    "Ship1:Visitor\n"
    "END\n"
    "END_SHIPS\n";

TEST(ScriptCommands, EachLineDoesWhatItSaysAndTellsItInItsOutcome) {
  std::string pattern = (fs::temp_directory_path() / "qorsim-lines-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  fs::create_directories(root / "tmp");
  ASSERT_EQ(setenv("TMPDIR", (root / "tmp").c_str(), 1), 0);
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  std::ofstream(root / "s.scn", std::ios::binary) << kScenario;

  struct Case {
    const char* line;
    Outcome::Kind kind;
    const char* says;  // part of the outcome's text
  } cases[] = {
      {"expect mass Ship1 10000", Outcome::Done, "ok"},
      {"expect mass Ship1 9999.5", Outcome::Failed, "is 10000 kg"},
      {"focus Nobody", Outcome::Error, "no vessel named \"Nobody\""},
      {"expect novessel Ship2", Outcome::Done, "ok"},
      {"spawn Visitor Ship2 Ship1 0 0 100", Outcome::Done, "Ship2"},
      {"expect vessel Ship2", Outcome::Done, "ok"},
      {"expect novessel Ship2", Outcome::Failed, "Ship2"},
      {"run 0.1", Outcome::Done, "5 frames of 0.02 s, clock at 0.1 s"},
      {"save modules/Visitor.dll", Outcome::Error, "a class module of the run"},
      {"save S.SCN", Outcome::Error, "the scenario of the run"},
      {"expect nofile out.scn", Outcome::Done, "ok"},
      {"save out.scn", Outcome::Done, "out.scn"},
      {"expect line out.scn \"Ship2:Visitor\"", Outcome::Done, "ok"},
      {"load out.scn", Outcome::Done, "out.scn"},
      {"expect vessel Ship2", Outcome::Done, "ok"},
      {"expect file config", Outcome::Error, "\"config\" is a folder, not a file"},
  };
  {
    qorsim::Stage stage({"qorsim: ", true});
    qorsim::FolderOptions options;
    options.installDir = QOR_BINARY_DIR;
    ASSERT_TRUE(stage.Make(options));
    ASSERT_TRUE(stage.Bring("s.scn"));
    ASSERT_TRUE(stage.Open());
    qorsim::Session session;
    session.folder = stage.Dir();
    session.runFiles = stage.Folder().RunFiles();
    int number = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      qorsim::ScriptLine line;
      bool empty = false;
      std::string error;
      ASSERT_TRUE(qorsim::ParseLine(c.line, ++number, &line, &empty, &error)) << error;
      const Outcome o = qorsim::RunLine(session, line);
      EXPECT_EQ(o.kind, c.kind) << o.text;
      EXPECT_NE(o.text.find(c.says), std::string::npos) << o.text;
    }
    EXPECT_EQ(session.written, (std::vector<std::string>{"out.scn"}));
  }
  std::error_code ec;
  fs::current_path(previous, ec);
  fs::remove_all(root, ec);
}

}  // namespace
