// Without the sound add-on every base logs that it found none, up to the
// log's limit of 101 entries per loaded module.
#include <string>

#include "sound_fixture.h"

using namespace soundtest;

namespace {

SandboxOptions NoSoundAddon() {
  SandboxOptions options;
  options.crewAddon = false;  // the crew set-up binds no crew link then
  return options;
}

}  // namespace

TEST(SoundLog, EachBaseWithoutAddonLogsOneEntry) {
  Sandbox box(NoSoundAddon());
  EXPECT_FALSE(probe::SoundAddonLoaded());
  EXPECT_FALSE(box.Exists(kLogFile));

  MakeBase("Base1");
  EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + LogEntry(kNotLoaded));
  MakeBase("Base2");
  MakeBase("Base3");
  EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + Repeat(LogEntry(kNotLoaded), 3));
}

TEST(SoundLog, NoEntryAfterThe101stWhileTheModuleStaysLoaded) {
  Sandbox box(NoSoundAddon());
  // Three simulations of 35 bases each: the count survives the end of a
  // simulation as the module stays loaded.
  int made = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 35; ++i) MakeBase("Base" + std::to_string(++made));
    sim::World::Get().Clear();
    if (round == 1) {
      EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + Repeat(LogEntry(kNotLoaded), 70));
    }
  }
  EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + Repeat(LogEntry(kNotLoaded), 101));
}

TEST(SoundLog, ExistingLogKeepsItsContentAndGetsNoSecondHeader) {
  Sandbox box(NoSoundAddon());
  const std::string earlier = "an earlier session\nwith two lines\n";
  box.WriteFile(kLogFile, earlier);
  MakeBase("Base1");
  MakeBase("Base2");
  EXPECT_EQ(box.ReadFile(kLogFile), earlier + Repeat(LogEntry(kNotLoaded), 2));
}

TEST(SoundLog, LogRemovedDuringTheRunIsMadeAgainWithItsHeader) {
  Sandbox box(NoSoundAddon());
  MakeBase("Base1");
  box.Remove(kLogFile);
  MakeBase("Base2");
  EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + LogEntry(kNotLoaded));
}
