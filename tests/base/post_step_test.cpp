// The per-frame step as the host sees it: the crash check and the message
// line on the host's debug line while the base has the focus.
#include <sstream>

#include "base_fixture.h"

using namespace basetest;

namespace {

const char kCrash[] = "Oooh no ! Crash - All crew aboard killed";
const char kMeshChanged[] = "Mesh changed";

// The crew records of the base in a saved scenario.
std::vector<std::string> SavedCrew(const Sandbox& box) {
  std::string error;
  EXPECT_TRUE(W().SaveScenario(box.Path("saved.scn"), &error)) << error;
  std::istringstream in(box.ReadFile("saved.scn"));
  std::vector<std::string> crew;
  std::string line;
  while (std::getline(in, line)) {
    const size_t at = line.find("UMMUCREW ");
    if (at != std::string::npos) crew.push_back(line.substr(at + 9));
  }
  return crew;
}

// The same records with the pulse field (role-name-age-pulse-weight) at 0.
std::vector<std::string> WithPulseZero(const std::vector<std::string>& records) {
  std::vector<std::string> out;
  for (const std::string& r : records) {
    std::vector<std::string> fields;
    std::istringstream in(r);
    std::string field;
    while (std::getline(in, field, '-')) fields.push_back(field);
    EXPECT_EQ(fields.size(), 5u) << r;
    if (fields.size() == 5) fields[3] = "0";
    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "-" : "") + fields[i];
    out.push_back(joined);
  }
  return out;
}

struct CrashCase {
  bool groundContact;
  double verticalSpeed;
  bool crash;
};

const CrashCase kCrashes[] = {
    {true, -3.0, false}, {true, -3.01, true},   {true, -50.0, true},   {true, 0.0, false},
    {true, 4.0, false},  {false, -3.01, false}, {false, -50.0, false},
};

class CrashCheck : public BaseTest, public testing::WithParamInterface<CrashCase> {};

TEST_P(CrashCheck, Case) {
  const CrashCase& c = GetParam();
  const std::vector<std::string> crewBefore = SavedCrew(*box_);
  ASSERT_EQ(crewBefore.size(), 2u) << "the default crew";
  W().SetGroundContact(base_, c.groundContact);
  W().SetHorizonAirspeed(base_, {0, c.verticalSpeed, 0});
  Frame(0.1);
  EXPECT_EQ(std::string(W().DebugLine()) == kCrash, c.crash) << W().DebugLine();
  // Everyone stays aboard; a crash marks them dead with pulse 0.
  const std::vector<std::string> crewAfter = SavedCrew(*box_);
  EXPECT_EQ(crewAfter, c.crash ? WithPulseZero(crewBefore) : crewBefore);
  W().SetHorizonAirspeed(base_, {0, 0, 0});
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "2 souls aboard ship Dunehold, 97 seats available");
}

INSTANTIATE_TEST_SUITE_P(Base, CrashCheck, testing::ValuesIn(kCrashes),
                         [](const testing::TestParamInfo<CrashCase>& p) {
                           std::string speed = std::to_string(p.param.verticalSpeed);
                           for (char& ch : speed) {
                             if (ch == '-') ch = 'm';
                             if (ch == '.') ch = '_';
                           }
                           return std::string(p.param.groundContact ? "Ground" : "Air") + speed;
                         });

// While the base keeps crashing, every frame writes the message again.
TEST_F(BaseTest, CrashMessageComesBackEveryFrame) {
  W().SetHorizonAirspeed(base_, {0, -10, 0});
  Frame(0.1);
  Key(OAPI_KEY_C);
  EXPECT_EQ(Shown(), kCrash);
}

TEST_F(BaseTest, DebugLineFollowsTheFocus) {
  OBJHANDLE other = MakeVessel("Other", "Visitor");
  W().SetFocus(base_);
  Key(OAPI_KEY_C);
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), kMeshChanged);
  Frame(5);
  EXPECT_STREQ(W().DebugLine(), kMeshChanged) << "no timeout";

  // Losing the focus empties the host's line; the base leaves it alone then.
  W().SetFocus(other);
  EXPECT_STREQ(W().DebugLine(), "");
  W().SetHorizonAirspeed(base_, {0, -10, 0});
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), "");
  W().SetHorizonAirspeed(base_, {0, 0, 0});

  // Back in focus: shown again from the next frame on.
  W().SetFocus(base_);
  EXPECT_STREQ(W().DebugLine(), "");
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), kCrash);
}

TEST_F(BaseTest, OnlyTheLastOfTwoMessagesIsShown) {
  Key(OAPI_KEY_S);
  Key(OAPI_KEY_C);
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), kMeshChanged);
}

// Two bases keep their own message lines; the focus decides which one shows.
TEST_F(BaseTest, EachBaseShowsItsOwnMessage) {
  OBJHANDLE second = MakeVessel("Farhold", "QOR");
  W().SetFocus(base_);
  Key(OAPI_KEY_S);
  W().SetFocus(second);
  Key(OAPI_KEY_C);
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), kMeshChanged);
  W().SetFocus(base_);
  Frame(0.1);
  EXPECT_STREQ(W().DebugLine(), "2 souls aboard ship Dunehold, 97 seats available");
}

// A base whose name makes a message longer than the host's debug line.
class LongNamedBase : public BaseTest {
 protected:
  std::string BaseName() const override { return std::string(990, 'Q'); }
};

TEST_F(LongNamedBase, LongMessageNeverOverrunsTheDebugLine) {
  Key(OAPI_KEY_S);
  Frame(0.1);
  EXPECT_TRUE(W().DebugLineIntact());
  const std::string full = "2 souls aboard ship " + BaseName() + ", 97 seats available";
  // The message line holds 999 characters; the host's line what it offers.
  EXPECT_EQ(std::string(W().DebugLine()), full.substr(0, sim::kDebugLineSize - 1));
}

}  // namespace
