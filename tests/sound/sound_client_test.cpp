// The sound client's forwarding checks and log entries, with a client of the
// test's own talking to the stand-in add-on the host loaded.
#include "sound/sound_client.h"

#include <filesystem>
#include <string>
#include <vector>

#include "sound_fixture.h"

using namespace qor;  // NOLINT: the module under test

using namespace soundtest;

namespace {

// Connects a separate client to the add-on for a vessel that already exists, then compares what
// the client returns with the calls the add-on records. A table of calls probes the limits on ids,
// wave numbers and options, while further tests cover a null handle and a client that never
// connected. The log tests at the end need no connection and write entries directly, checking the
// file's text and the entry count.
class ConnectedClient : public testing::Test {
 protected:
  void SetUp() override {
    SandboxOptions options;
    options.soundVariant = "full";
    box_ = std::make_unique<Sandbox>(options);
    vessel_ = MakeBase("Dunehold");
    probe::TakeSoundCalls();  // the base's own set-up
    id_ = client_.ConnectToOrbiterSoundDLL3(vessel_);
    // Connecting alone asks for an id and loads no waves. The id must lie in 0 to 59, since the
    // table uses it as the valid one and an id out of range would make the forwarding rows fail
    // for the wrong reason.
    ASSERT_EQ(probe::TakeSoundCalls(), std::vector<std::string>{"GetVesselSoundID3 Dunehold"});
    ASSERT_GE(id_, 0);
    ASSERT_LT(id_, 60);
  }
  // Ends the sandbox while client_ still exists; left to member destruction, client_ would go
  // first, as it is declared after box_.
  void TearDown() override { box_.reset(); }

  std::unique_ptr<Sandbox> box_;
  OBJHANDLE vessel_ = nullptr;
  SoundClient client_;
  int id_ = -1;
};

// One row of the table. The lambdas capture nothing, so they convert to plain function pointers
// and receive the client as an argument; rows that test a fixed id ignore the one passed in.
struct Forward {
  const char* what;
  int (*call)(SoundClient&, int validId);
  const char* recorded;  // the call the add-on sees ("%ID%" for the valid id); null: refused
};

// Puts the id in place of the marker: with id 1, "SoundOption3 %ID% 17 0" becomes "SoundOption3 1
// 17 0". Text without the marker comes back unchanged, as for the rows that fix id 0 or 59.
std::string WithId(const char* pattern, int id) {
  std::string text = pattern;
  size_t at = text.find("%ID%");
  if (at != std::string::npos) text.replace(at, 4, std::to_string(id));
  return text;
}

const char kPath[] = "Sound\\Vessel\\DUNEHOLD\\doorclose.wav";

// Rows sit on both sides of each limit: waves 1 to 60, options 1 to 17, ids 0 to 59. Values such
// as 7, -8 and 9 show that the other play arguments pass through unchanged, and a stock number is
// passed on even when negative, whereas a null path is refused.
const Forward kForwards[] = {
    {"load wave 0",
     [](SoundClient& c, int id) { return c.LoadVesselWaveOBSound3(id, 0, kPath, 4); }, nullptr},
    {"load wave 1",
     [](SoundClient& c, int id) { return c.LoadVesselWaveOBSound3(id, 1, kPath, 4); },
     "LoadVesselWaveOBSound3 %ID% 1 Sound\\Vessel\\DUNEHOLD\\doorclose.wav 4"},
    {"load wave 60",
     [](SoundClient& c, int id) { return c.LoadVesselWaveOBSound3(id, 60, kPath, 4); },
     "LoadVesselWaveOBSound3 %ID% 60 Sound\\Vessel\\DUNEHOLD\\doorclose.wav 4"},
    {"load wave 61",
     [](SoundClient& c, int id) { return c.LoadVesselWaveOBSound3(id, 61, kPath, 4); }, nullptr},
    {"load wave -1",
     [](SoundClient& c, int id) { return c.LoadVesselWaveOBSound3(id, -1, kPath, 4); }, nullptr},
    {"load for id 60",
     [](SoundClient& c, int) { return c.LoadVesselWaveOBSound3(60, 1, kPath, 4); }, nullptr},
    {"play wave 0",
     [](SoundClient& c, int id) { return c.PlayVesselWaveOBSound3(id, 0, 0, 255, 0); }, nullptr},
    {"play wave 1",
     [](SoundClient& c, int id) { return c.PlayVesselWaveOBSound3(id, 1, 0, 255, 0); },
     "PlayVesselWaveOBSound3 %ID% 1 0 255 0"},
    {"play wave 60",
     [](SoundClient& c, int id) { return c.PlayVesselWaveOBSound3(id, 60, 7, -8, 9); },
     "PlayVesselWaveOBSound3 %ID% 60 7 -8 9"},
    {"play wave 61",
     [](SoundClient& c, int id) { return c.PlayVesselWaveOBSound3(id, 61, 0, 255, 0); }, nullptr},
    {"play for id 0", [](SoundClient& c, int) { return c.PlayVesselWaveOBSound3(0, 2, 0, 255, 0); },
     "PlayVesselWaveOBSound3 0 2 0 255 0"},
    {"play for id 59",
     [](SoundClient& c, int) { return c.PlayVesselWaveOBSound3(59, 2, 0, 255, 0); },
     "PlayVesselWaveOBSound3 59 2 0 255 0"},
    {"play for id 60",
     [](SoundClient& c, int) { return c.PlayVesselWaveOBSound3(60, 2, 0, 255, 0); }, nullptr},
    {"play for id -1",
     [](SoundClient& c, int) { return c.PlayVesselWaveOBSound3(-1, 2, 0, 255, 0); }, nullptr},
    {"option 0", [](SoundClient& c, int id) { return c.SoundOption3(id, 0, 1); }, nullptr},
    {"option 1", [](SoundClient& c, int id) { return c.SoundOption3(id, 1, 1); },
     "SoundOption3 %ID% 1 1"},
    {"option 17", [](SoundClient& c, int id) { return c.SoundOption3(id, 17, 0); },
     "SoundOption3 %ID% 17 0"},
    {"option 18", [](SoundClient& c, int id) { return c.SoundOption3(id, 18, 0); }, nullptr},
    {"option -1", [](SoundClient& c, int id) { return c.SoundOption3(id, -1, 0); }, nullptr},
    {"option for id 60", [](SoundClient& c, int) { return c.SoundOption3(60, 1, 0); }, nullptr},
    {"stock without path",
     [](SoundClient& c, int id) { return c.ReplaceStockOBSound3(id, nullptr, 15); }, nullptr},
    {"stock number untested",
     [](SoundClient& c, int id) { return c.ReplaceStockOBSound3(id, kPath, -7); },
     "ReplaceStockOBSound3 %ID% Sound\\Vessel\\DUNEHOLD\\doorclose.wav -7"},
    {"stock for id 60", [](SoundClient& c, int) { return c.ReplaceStockOBSound3(60, kPath, 15); },
     nullptr},
};

}  // namespace

TEST_F(ConnectedClient, ForwardsOnlyArgumentsInRange) {
  for (const Forward& f : kForwards) {
    SCOPED_TRACE(f.what);
    int result = f.call(client_, id_);
    // Taken after every row, so that a stray call is reported under the row that caused it.
    std::vector<std::string> calls = probe::TakeSoundCalls();
    if (f.recorded == nullptr) {
      // Both checks are needed: a result of 0 alone would not show that the call was stopped
      // before reaching the add-on.
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(calls.empty());
    } else {
      EXPECT_EQ(result, 1) << "the add-on's result";
      EXPECT_EQ(calls, std::vector<std::string>{WithId(f.recorded, id_)});
    }
  }
}

TEST_F(ConnectedClient, NullHandleIsLoggedAndKeepsTheEntryPoints) {
  EXPECT_EQ(client_.ConnectToOrbiterSoundDLL3(nullptr), -1);
  // The log holds the header and this one entry, so the successful connection in SetUp wrote
  // nothing.
  EXPECT_EQ(box_->ReadFile(kLogFile), kLogHeader + LogEntry(kNullHandle));
  // A failed connect leaves the client usable: the id from the earlier connection still reaches
  // the add-on.
  EXPECT_EQ(client_.PlayVesselWaveOBSound3(id_, 3, 0, 255, 0), 1);
  EXPECT_EQ(probe::TakeSoundCalls(), std::vector<std::string>{PlayCall(id_, 3)});
}

TEST_F(ConnectedClient, UnconnectedClientCallsNothing) {
  SoundClient fresh;
  // The id is a valid one obtained by the other client, so these refusals come from the missing
  // connection and not from the range check.
  EXPECT_EQ(fresh.PlayVesselWaveOBSound3(id_, 1, 0, 255, 0), 0);
  EXPECT_EQ(fresh.LoadVesselWaveOBSound3(id_, 1, kPath, 4), 0);
  EXPECT_EQ(fresh.SoundOption3(id_, 1, 0), 0);
  EXPECT_EQ(fresh.ReplaceStockOBSound3(id_, kPath, 15), 0);
  EXPECT_TRUE(probe::TakeSoundCalls().empty());
}

TEST(SoundLogEntry, AbsentTextsLeaveOutTheirLines) {
  Sandbox box;
  SoundClient client;
  // With both texts null only the separator is written, yet it still counts as an entry, which is
  // why the count below is 4. The header appears once, before the first entry.
  client.WriteSoundLog(nullptr, nullptr);
  client.WriteSoundLog("message only", nullptr);
  client.WriteSoundLog(nullptr, "extra only");
  client.WriteSoundLog("both", "");
  EXPECT_EQ(box.ReadFile(kLogFile), std::string(kLogHeader) + kSeparator + "\n" + kSeparator +
                                        "\nmessage only\n" + kSeparator + "\nextra only\n" +
                                        LogEntry("both"));
  EXPECT_EQ(client.logEntryCount, 4);
}

TEST(SoundLogEntry, LogThatCannotBeOpenedCountsNoEntry) {
  Sandbox box;
  // A directory under the log's name makes opening the file fail; being empty, it can be removed
  // again below.
  std::filesystem::create_directory(box.Path(kLogFile));  // neither openable nor creatable
  SoundClient client;
  client.WriteSoundLog("lost", "");
  EXPECT_EQ(client.logEntryCount, 0);
  std::filesystem::remove(box.Path(kLogFile));
  client.WriteSoundLog("kept", "");
  // The failed attempt neither uses up the header nor holds back its message for later: the file
  // starts with the header and contains only the second entry.
  EXPECT_EQ(box.ReadFile(kLogFile), kLogHeader + LogEntry("kept"));
}
