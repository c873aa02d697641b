// The base allocates nothing on the heap in its per-frame step, its HUD draw
// or its key handler. The one exception is the exchange file that EVA and
// eject write: the C library allocates the record of the file stream, and
// nothing more may come with it. What the host, the crew add-on and the
// sound add-on allocate while serving the base is theirs, not the base's.
#include <cstdio>
#include <ostream>
#include <string>

#include "heap_probe.h"
#include "perf_fixture.h"

using namespace perftest;

namespace {

template <class Action>
heapprobe::Tally AllocationsOf(Action action) {
  heapprobe::Arm();
  action();
  return heapprobe::Disarm();
}

std::string Describe(const heapprobe::Tally& t) {
  return std::to_string(t.module) + " by the module, " + std::to_string(t.moduleViaLibrary) +
         " by the library for the module, " + std::to_string(t.other) + " by others, " +
         std::to_string(t.unsorted) + " unsorted";
}

class HeapTest : public PerfTest {
 protected:
  SandboxOptions Options() const override {
    SandboxOptions o;
    o.soundVariant = "full";  // the keys play their waves through the add-on
    return o;
  }
};

TEST_F(HeapTest, TheModulesAllocationsPassThroughTheProbe) {
  // ovcInit makes the base with operator new; class set-up opens the crew
  // add-on's files, whose streams the C library allocates.
  const heapprobe::Tally t = AllocationsOf([this] { MakeBase(); });
  ASSERT_NE(base_, nullptr);
  EXPECT_GE(t.module, 1) << Describe(t);
  EXPECT_GE(t.moduleViaLibrary, 1) << Describe(t);
  EXPECT_GE(t.other, 1) << Describe(t);  // the host's own records of the new vessel
  EXPECT_EQ(t.unsorted, 0);
}

// ---------------------------------------------------------------- frames

struct FrameCase {
  const char* name;
  const char* keys;  // pressed before, with a frame of 5 s after each A
  bool walkIn;       // a member stands in the open airlock, offering its data
};

const FrameCase kFrames[] = {
    {"AtRest", "", false},
    {"EveryMechanismMoving", "NDOA9A9A9A9A", false},
    {"AirlockOpen", "A", false},
    {"ArrivalThroughTheAirlock", "A", true},
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class HeapFrame : public HeapTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(HeapFrame, TheStepAllocatesNothing) {
  const FrameCase& c = GetParam();
  MakeBase({kOneMember});
  AddShips(20, 1);
  AddCrewOutside(3);
  for (const char* k = c.keys; *k != '\0'; ++k) {
    const DWORD key = *k == 'N'   ? OAPI_KEY_N
                      : *k == 'D' ? OAPI_KEY_D
                      : *k == 'O' ? OAPI_KEY_O
                      : *k == 'A' ? OAPI_KEY_A
                                  : OAPI_KEY_9;
    Key(key);
  }
  if (c.keys[0] == 'A') {
    W().Frame(5.0);  // the airlock door comes to rest open
    W().Frame(0.1);
  }
  OBJHANDLE walker = nullptr;
  if (c.walkIn) {
    walker = MakeVessel("UMmu_Eng-Bram_Oakhill", "UMmu", {"DATAPOINT 27 67 55"});
    W().Place(walker, base_, {-73.89719, -19.971, 620.3109});  // Airlock1's EVA position
  }
  // Scan and quiet frames alike; the first 0.3 s frame scans.
  for (double dt : {0.3, 0.02, 0.02, 0.3}) {
    const heapprobe::Tally t = AllocationsOf([dt] { W().Frame(dt); });
    EXPECT_EQ(t.ByModule(), 0) << dt << " s: " << Describe(t);
    EXPECT_EQ(t.unsorted, 0);
  }
  if (c.walkIn) {
    EXPECT_FALSE(W().IsVessel(walker)) << "the member came in";
  }
}

INSTANTIATE_TEST_SUITE_P(Budget, HeapFrame, testing::ValuesIn(kFrames),
                         [](const testing::TestParamInfo<FrameCase>& p) { return p.param.name; });

// A transfer addressed to the base: the scan reads the member's record from
// the exchange file and takes it out, with no stream of the C library.
TEST_F(HeapTest, TheArrivalOfATransferReadsItsRecordWithoutAllocating) {
  MakeBase({kOneMember});
  AddShips(5, 1);
  std::string record(104, '\0');
  record.replace(0, 21, "UMmu_Sci-Rhys Tannery");
  record[80] = 25;  // age, pulse and weight, little-endian
  record[84] = 70;
  record[92] = 45;
  box_->WriteFile("config/UMmutmpT.cfg", record);
  OpenAirlock();  // the long frame scans: the transfer comes after it
  OBJHANDLE transfer = MakeVessel("UMmuTDunehold", "UMmu", {"STATUS Landed"});
  oapiGetVesselInterface(transfer)->CreateAttachment(true, _V(25, 70, 45), _V(0, 0, 0), _V(0, 0, 0),
                                                     "U-Mm", false);

  const heapprobe::Tally t = AllocationsOf([] { W().Frame(0.3); });
  EXPECT_FALSE(W().IsVessel(transfer)) << "the member came across";
  EXPECT_FALSE(box_->Exists("config/UMmutmpT.cfg"));
  EXPECT_EQ(t.module, 0) << Describe(t);
  EXPECT_EQ(t.moduleViaLibrary, 0) << Describe(t);
}

// ---------------------------------------------------------------- HUD

TEST_F(HeapTest, TheHudDrawAllocatesNothing) {
  std::string error;
  ASSERT_TRUE(W().LoadScenario(box_->Path("scenarios/visitors.scn"), &error)) << error;
  base_ = W().VesselByName("Base1");
  ASSERT_NE(base_, nullptr);
  for (DWORD key : {OAPI_KEY_K, OAPI_KEY_W, OAPI_KEY_W, OAPI_KEY_K}) Key(key);
  std::vector<sim::HudText> texts;
  const heapprobe::Tally t =
      AllocationsOf([this, &texts] { texts = W().DrawHud(base_, sim::HudFont()); });
  EXPECT_EQ(t.ByModule(), 0) << Describe(t);
  ASSERT_EQ(texts.size(), 14u);
  EXPECT_EQ(texts[5].text, "Shuttle1");  // the names were fetched
}

// ---------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  DWORD code;
  bool down;
  bool writesExchangeFile;  // EVA and eject
};

const KeyCase kKeys[] = {
    {"Esc", OAPI_KEY_ESCAPE, true, true},
    {"1", OAPI_KEY_1, true, false},
    {"2", OAPI_KEY_2, true, false},
    {"9", OAPI_KEY_9, true, false},
    {"0", OAPI_KEY_0, true, false},
    {"W", OAPI_KEY_W, true, false},
    {"E", OAPI_KEY_E, true, true},
    {"O", OAPI_KEY_O, true, false},
    {"A", OAPI_KEY_A, true, false},
    {"S", OAPI_KEY_S, true, false},
    {"D", OAPI_KEY_D, true, false},
    {"G", OAPI_KEY_G, true, false},
    {"J", OAPI_KEY_J, true, false},
    {"K", OAPI_KEY_K, true, false},
    {"C", OAPI_KEY_C, true, false},
    {"V", OAPI_KEY_V, true, false},
    {"N", OAPI_KEY_N, true, false},
    {"Q", OAPI_KEY_Q, true, false},
    {"ReleaseOfK", OAPI_KEY_K, false, false},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class HeapKey : public HeapTest, public testing::WithParamInterface<KeyCase> {};

// Also EVA and eject, which write and read back the exchange file.
TEST_P(HeapKey, TheKeyHandlerAllocatesNothing) {
  const KeyCase& c = GetParam();
  std::string error;
  ASSERT_TRUE(W().LoadScenario(box_->Path("scenarios/visitors.scn"), &error)) << error;
  base_ = W().VesselByName("Base1");
  ASSERT_NE(base_, nullptr);
  // Every key finds something to do: Shuttle1 held on pad 1 (J), pad 1's
  // hatch open (G), the crew airlock open (E).
  for (DWORD key : {OAPI_KEY_K, OAPI_KEY_O, OAPI_KEY_A}) Key(key);
  W().Frame(5.0);
  W().Frame(0.1);
  const size_t vessels = W().Vessels().size();

  const heapprobe::Tally t = AllocationsOf([&c] {
    if (c.down) {
      W().KeyDown(c.code, nullptr);
    } else {
      W().KeyUp(c.code, nullptr);
    }
  });
  EXPECT_EQ(t.module, 0) << Describe(t);
  EXPECT_EQ(t.moduleViaLibrary, 0) << Describe(t);
  EXPECT_EQ(t.unsorted, 0);
  if (c.writesExchangeFile) {
    EXPECT_EQ(W().Vessels().size(), vessels + 1) << "a member left";
  }
}

INSTANTIATE_TEST_SUITE_P(Budget, HeapKey, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& p) { return p.param.name; });

}  // namespace
