// Only the crew goes into the scenario: a loaded base starts closed and down
// with the crew its records describe.
#include <sstream>

#include "base_fixture.h"

using namespace basetest;

namespace {

// Returns the whole lines that contain the text anywhere, in their order in the file, or an empty
// list if there are none.
std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
  std::istringstream in(text);
  std::vector<std::string> found;
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(what) != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST_F(BaseTest, SavedOpenComesBackClosed) {
  Key(OAPI_KEY_N);
  // The hatch has to be open before key G, or the lift refuses to move. Both act on the selected
  // pad, so this comes before the W below.
  OpenSelectedHatch();
  Key(OAPI_KEY_G);
  Frame(10);
  Frame(0.1);
  // Moves the camera to view 2 and the selection to pad 2, so that these also differ from a fresh
  // base when it is saved.
  Keys("VVW");
  // Without a door and a lift fully open at this point, finding them closed after the load would
  // prove nothing.
  ASSERT_EQ(Anim(kMainLeftAnim), 1.0);
  ASSERT_EQ(Anim(LiftAnim(1)), 1.0);

  std::string error;
  ASSERT_TRUE(W().SaveScenario(box_->Path("open.scn"), &error)) << error;
  const std::string saved = box_->ReadFile("open.scn");
  EXPECT_EQ(LinesWith(saved, "UMMUCREW").size(), 2u);

  ASSERT_TRUE(W().LoadScenario(box_->Path("open.scn"), &error)) << error;
  // The handle is looked up again by name after the load, and the focus set again, because the
  // debug line shows the message of the focused base.
  base_ = W().VesselByName("Dunehold");
  ASSERT_NE(base_, nullptr);
  W().SetFocus(base_);
  Frame(0.1);
  EXPECT_EQ(Anims(), std::vector<double>(33, 0.0));
  EXPECT_EQ(Pad(1).pos.y, kPadBaseHeight);
  EXPECT_FALSE(W().Camera(base_).directionSet) << "camera view 0 again";
  for (int n = 1; n <= 7; ++n) EXPECT_EQ(W().Beacons(base_)[n - 1]->active, n == 1);
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "2 souls aboard ship Dunehold, 97 seats available");

  // Saving again writes the same crew records and nothing of the base's own.
  ASSERT_TRUE(W().SaveScenario(box_->Path("again.scn"), &error)) << error;
  EXPECT_EQ(LinesWith(box_->ReadFile("again.scn"), "UMMUCREW"), LinesWith(saved, "UMMUCREW"));
}

struct LoadCase {
  const char* name;
  std::vector<std::string> lines;
  int parsedByTheHost;  // lines handed to the host's parser
  int crew;             // members aboard afterwards
};

// An accepted crew record stays with the base and replaces the default crew; a refused one is
// passed on. In the second case the record with age 200 and the STATUS line make 2 parsed lines,
// and one member is aboard. A single line of another kind is enough to empty the roster, while no
// lines at all leave the default two.
const LoadCase kLoads[] = {
    {"CrewRecordsNeverReachTheHost",
     {"STATUS Landed", "UMMUCREW Capt-Jory_Penmark-41-65-74", "RPOS 0 0 0"},
     2,
     1},
    {"RefusedRecordGoesToTheHost",
     {"UMMUCREW Eng-Bram_Oakhill-27-67-55", "UMMUCREW Doc-Old_Timer-200-60-70", "STATUS Landed"},
     2,
     1},
    {"NoCrewLineEmptiesTheRoster", {"STATUS Landed"}, 1, 0},
    {"NoLineKeepsTheDefaultCrew", {}, 0, 2},
};

class LoadState : public BaseTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoadState, Case) {
  const LoadCase& c = GetParam();
  W().ResetCalls();
  OBJHANDLE loaded = MakeVessel("Loaded", "QOR", c.lines);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(W().Calls(loaded)[sim::HostCall::ParseScenarioLineEx],
            static_cast<uint64_t>(c.parsedByTheHost));
  W().SetFocus(loaded);
  Key(OAPI_KEY_S);
  // Crew and free seats add up to 99, so one member leaves 98.
  EXPECT_EQ(Shown(), std::to_string(c.crew) + " souls aboard ship Loaded, " +
                         std::to_string(99 - c.crew) + " seats available");
}

INSTANTIATE_TEST_SUITE_P(Base, LoadState, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& p) {
                           // The test framework accepts only letters, digits and underscores here,
                           // and the names must be unique.
                           return std::string(p.param.name);
                         });

}  // namespace
