// Script lines run in the process, one after another in one world, as a
// script runs them: what each does to the world, and the words and kind of
// its outcome. tests/runner sees the same through the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_world.h"

namespace {

using qorsim::Outcome;

const char kScenario[] =
    "BEGIN_SHIPS\n"
    "Ship1:Visitor\n"
    "END\n"
    "END_SHIPS\n";

TEST(ScriptCommands, EachLineDoesWhatItSaysAndTellsItInItsOutcome) {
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
  qorsimtest::LineWorld world;
  ASSERT_TRUE(world.Open(kScenario));
  for (const Case& c : cases) {
    const Outcome o = world.Run(c.line);
    EXPECT_EQ(o.kind, c.kind) << c.line << ": " << o.text;
    EXPECT_NE(o.text.find(c.says), std::string::npos) << c.line << ": " << o.text;
  }
  EXPECT_EQ(world.Session().written, (std::vector<std::string>{"out.scn"}));
}

}  // namespace
