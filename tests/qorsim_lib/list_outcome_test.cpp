// What a script line tells of the vessels it created and deleted, in the
// process: created ones in the order of the list after the line, deleted ones
// in the order of the list before it, a vessel made and deleted within the
// line not at all, and a load told only as the world it brings. HostProbe
// vessels create and delete others from their first frame or on a key.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "line_world.h"

namespace {

struct Case {
  const char* name;
  const char* ships;  // the blocks of BEGIN_SHIPS
  std::vector<std::string> lines;
  const char* last;  // the whole outcome text of the last line
};

// The case's name stands for it in the test's name and in messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"NothingChanged", "A:HostProbe\nEND\n", {"frame"}, "1 frame of 0.02 s, clock at 0.02 s"},
    {"SpawnCreates",
     "A:HostProbe\nEND\n",
     {"spawn HostProbe S A 0 0 10"},
     "placed at (0, 0, 10) of A; vessel S (HostProbe) created"},
    // D goes first and C second, yet the list had C before D.
    {"DeletedInTheOrderOfTheListBefore",
     "A:HostProbe\n ON_STEP DELETE D\nEND\nB:HostProbe\n ON_STEP DELETE C\nEND\n"
     "C:HostProbe\nEND\nD:HostProbe\nEND\n",
     {"frame"},
     "1 frame of 0.02 s, clock at 0.02 s; vessel C deleted; vessel D deleted"},
    {"CreatedInTheOrderOfTheListAfter",
     "A:HostProbe\n ON_STEP CREATE Y\nEND\nB:HostProbe\n ON_STEP CREATE X\nEND\n",
     {"frame"},
     "1 frame of 0.02 s, clock at 0.02 s; vessel Y (HostProbe) created; vessel X (HostProbe) "
     "created"},
    // X is made by A and deleted by B in the same frame; Y stays, D goes.
    {"MadeAndDeletedWithinTheLineIsNotTold",
     "A:HostProbe\n ON_STEP CREATE X\nEND\nB:HostProbe\n ON_STEP DELETE X\nEND\n"
     "C:HostProbe\n ON_STEP CREATE Y\nEND\nD:HostProbe\nEND\nE:HostProbe\n ON_STEP DELETE D\nEND\n",
     {"frame"},
     "1 frame of 0.02 s, clock at 0.02 s; vessel Y (HostProbe) created; vessel D deleted"},
    // A vessel an earlier line made stands in the list after those of the
    // scenario: A deletes S first, then B deletes A.
    {"DeletedAfterAnEarlierLineMadeOne",
     "A:HostProbe\n ON_STEP DELETE S\nEND\nB:HostProbe\n ON_STEP DELETE A\nEND\n",
     {"spawn HostProbe S B 0 0 10", "frame"},
     "1 frame of 0.02 s, clock at 0.02 s; vessel A deleted; vessel S deleted"},
    {"KeyDeletes",
     "A:HostProbe\n ON_KEY DELETE B\nEND\nB:HostProbe\nEND\n",
     {"key K"},
     "pressed K (0x25), returned 1 (release 1); vessel B deleted"},
    // The world a load brings is named by the load; the vessels that went
    // and came with it are not told one by one.
    {"LoadIsToldAsTheWorldItBrings",
     "A:HostProbe\nEND\nB:HostProbe\nEND\n",
     {"save one.scn", "spawn HostProbe S A 0 0 10", "load one.scn"},
     "world replaced by one.scn: A, B"},
};

class ListOutcome : public ::testing::TestWithParam<Case> {};

TEST_P(ListOutcome, TheLineTellsTheVesselsItCreatedAndDeleted) {
  const Case& c = GetParam();
  qorsimtest::LineWorld world;
  ASSERT_TRUE(world.Open(std::string("BEGIN_SHIPS\n") + c.ships + "END_SHIPS\n"));
  std::string last;
  for (const std::string& line : c.lines) {
    const qorsim::Outcome o = world.Run(line);
    EXPECT_EQ(o.kind, qorsim::Outcome::Done) << line << ": " << o.text;
    last = o.text;
  }
  EXPECT_EQ(last, c.last);
}

INSTANTIATE_TEST_SUITE_P(Lines, ListOutcome, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           return std::string(param.param.name);
                         });

// A line costs the same in a world of any size: what it tells of the list
// comes from what changed, and a world the script fills by many lines tells
// each vessel once, in its own line.
TEST(ListOutcomeOverLines, EachLineTellsOnlyItsOwnChanges) {
  qorsimtest::LineWorld world;
  ASSERT_TRUE(world.Open("BEGIN_SHIPS\nA:HostProbe\n ON_KEY DELETE S1\nEND\nEND_SHIPS\n"));
  const struct {
    const char* line;
    const char* says;
  } steps[] = {
      {"spawn HostProbe S1 A 0 0 10", "placed at (0, 0, 10) of A; vessel S1 (HostProbe) created"},
      {"spawn HostProbe S2 A 0 0 20", "placed at (0, 0, 20) of A; vessel S2 (HostProbe) created"},
      {"frame", "1 frame of 0.02 s, clock at 0.02 s"},
      {"key K", "pressed K (0x25), returned 1 (release 1); vessel S1 deleted"},
      {"key K", "pressed K (0x25), returned 1 (release 1)"},
      {"spawn HostProbe S1 A 0 0 30", "placed at (0, 0, 30) of A; vessel S1 (HostProbe) created"},
  };
  for (const auto& step : steps) EXPECT_EQ(world.Run(step.line).text, step.says) << step.line;
}

}  // namespace
