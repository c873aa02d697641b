// The base with each kind of sound add-on: complete, lacking an entry point,
// or handing out an id the client does not accept.
#include <ostream>
#include <string>
#include <vector>

#include "sound_fixture.h"

using namespace soundtest;

namespace {

struct Variant {
  const char* folder;
  const char* logMessage;  // null: connecting logs nothing
  bool connects;           // the base gets a valid id and sets its sounds up
  bool idAsked;            // the add-on was asked for an id
};

void PrintTo(const Variant& v, std::ostream* os) { *os << v.folder; }

std::string PrintVariant(const testing::TestParamInfo<Variant>& info) { return info.param.folder; }

class SoundAddonVariant : public testing::TestWithParam<Variant> {};

}  // namespace

TEST_P(SoundAddonVariant, ConnectLogsOrSetsUp) {
  const Variant& v = GetParam();
  SandboxOptions options;
  options.soundVariant = v.folder;
  Sandbox box(options);
  ASSERT_TRUE(probe::SoundAddonLoaded());

  MakeBase("Dunehold");

  if (v.logMessage == nullptr) {
    EXPECT_FALSE(box.Exists(kLogFile));
  } else {
    EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + LogEntry(v.logMessage));
  }

  std::vector<std::string> expected;
  if (v.connects) {
    expected = SetupCalls(0, "Dunehold");
  } else if (v.idAsked) {
    expected = {"GetVesselSoundID3 Dunehold"};
  }
  EXPECT_EQ(probe::TakeSoundCalls(), expected);

  // The keys that play when the base has sound.
  OBJHANDLE base = sim::World::Get().VesselByName("Dunehold");
  sim::World::Get().SetFocus(base);
  sim::World::Get().KeyDown(OAPI_KEY_D, nullptr);
  sim::World::Get().KeyDown(OAPI_KEY_A, nullptr);
  sim::World::Get().KeyDown(OAPI_KEY_O, nullptr);
  std::vector<std::string> played;
  if (v.connects) played = {PlayCall(0, 1), PlayCall(0, 2), PlayCall(0, 2)};
  EXPECT_EQ(probe::TakeSoundCalls(), played);
}

INSTANTIATE_TEST_SUITE_P(Addons, SoundAddonVariant,
                         testing::Values(Variant{"full", nullptr, true, true},
                                         Variant{"noversion", nullptr, true, true},
                                         Variant{"nofrequency", kMissingRoutines, false, false},
                                         Variant{"noid", kMissingId, false, false},
                                         Variant{"id60", nullptr, false, true}),
                         PrintVariant);

TEST(SoundSetup, EachBaseKeepsTheIdItWasGiven) {
  SandboxOptions options;
  options.soundVariant = "full";
  Sandbox box(options);
  OBJHANDLE first = MakeBase("First");
  OBJHANDLE second = MakeBase("Second");
  std::vector<std::string> expected = SetupCalls(0, "First");
  for (const std::string& call : SetupCalls(1, "Second")) expected.push_back(call);
  EXPECT_EQ(probe::TakeSoundCalls(), expected);

  sim::World& world = sim::World::Get();
  world.SetFocus(second);
  world.KeyDown(OAPI_KEY_D, nullptr);
  world.SetFocus(first);
  world.KeyDown(OAPI_KEY_D, nullptr);
  EXPECT_EQ(probe::TakeSoundCalls(), (std::vector<std::string>{PlayCall(1, 1), PlayCall(0, 1)}));
  EXPECT_FALSE(box.Exists(kLogFile));
}
