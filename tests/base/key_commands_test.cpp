// The key handler: what each key returns, and the messages it writes.
#include <cstring>

#include "base_fixture.h"

using namespace basetest;

namespace {

const char kWeb[] = "https://crew-addon.example.org";

struct KeyReturn {
  DWORD key;
  int result;
};

// Keys 9, 0 and A act but still leave the key to the host.
const KeyReturn kReturns[] = {
    {OAPI_KEY_ESCAPE, 1}, {OAPI_KEY_1, 1}, {OAPI_KEY_2, 1}, {OAPI_KEY_9, 0}, {OAPI_KEY_0, 0},
    {OAPI_KEY_W, 1},      {OAPI_KEY_E, 1}, {OAPI_KEY_O, 1}, {OAPI_KEY_A, 0}, {OAPI_KEY_S, 1},
    {OAPI_KEY_D, 1},      {OAPI_KEY_G, 1}, {OAPI_KEY_J, 1}, {OAPI_KEY_K, 1}, {OAPI_KEY_C, 1},
    {OAPI_KEY_V, 1},      {OAPI_KEY_N, 1}, {OAPI_KEY_Q, 0}, {OAPI_KEY_3, 0}, {OAPI_KEY_B, 0},
    {OAPI_KEY_LSHIFT, 0}, {0x00, 0},       {0xFF, 0},
};

TEST_F(BaseTest, EveryKeyReturnsItsFixedValue) {
  for (const KeyReturn& k : kReturns) {
    EXPECT_EQ(Key(k.key), k.result) << "key 0x" << std::hex << k.key;
  }
}

// A key release does nothing at all, for every key.
TEST_F(BaseTest, KeyReleasesChangeNothing) {
  Key(OAPI_KEY_C);
  Frame(0.1);
  const std::vector<double> anims = Anims();
  const sim::CameraView camera = W().Camera(base_);
  const size_t vessels = W().Vessels().size();
  for (const KeyReturn& k : kReturns) EXPECT_EQ(W().KeyUp(k.key, nullptr), 0);
  Frame(1);
  EXPECT_EQ(Anims(), anims);
  EXPECT_EQ(W().Camera(base_).directionSet, camera.directionSet);
  EXPECT_EQ(W().Vessels().size(), vessels);
  EXPECT_STREQ(W().DebugLine(), "Mesh changed");
  for (int pad = 1; pad <= 5; ++pad) EXPECT_EQ(W().Beacons(base_)[pad - 1]->active, pad == 1);
}

// The default crew: Jory Penmark (Capt, 41) in slot 0, Bram Oakhill (Eng, 27) in slot 1.
const char kSelect1[] =
    "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA "
    "\"ESC\" to eject";
const char kSelect1Again[] = "Slot 1  Eng \"Bram Oakhill\" aged 27";
const char kSelect0[] =
    "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA "
    "\"ESC\" to eject";

TEST_F(BaseTest, CrewSelectionStopsAtBothEnds) {
  EXPECT_EQ(Key(OAPI_KEY_1), 1);
  EXPECT_EQ(Shown(), kSelect1);
  Key(OAPI_KEY_1);
  EXPECT_EQ(Shown().substr(0, std::strlen(kSelect1Again)), kSelect1Again) << "stays on the last";
  Key(OAPI_KEY_2);
  EXPECT_EQ(Shown(), kSelect0);
  Key(OAPI_KEY_2);
  EXPECT_EQ(Shown(), kSelect0) << "stays on slot 0";
}

TEST_F(BaseTest, ShipInformation) {
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "2 souls aboard ship Dunehold, 97 seats available");
}

TEST_F(BaseTest, EvaNeedsTheOpenAirlockAndResetsTheSlot) {
  Key(OAPI_KEY_1);
  Key(OAPI_KEY_E);
  EXPECT_EQ(Shown(), "Error, airlock is closed, unable to EVA");
  EXPECT_EQ(Key(OAPI_KEY_A), 0);
  EXPECT_EQ(Shown(), "Pad Airlock1 is now open");
  // The failed EVA kept slot 1: Bram goes.
  Key(OAPI_KEY_E);
  OBJHANDLE bram = W().VesselByName("UMmu_Eng-Bram_Oakhill");
  ASSERT_NE(bram, nullptr);
  // Out of the open airlock, so that he does not walk straight back in.
  W().Place(bram, base_, {0, -20, 0});
  EXPECT_EQ(Shown(), "EVA OK - Bram Oakhill left the ship");
  // Slot 0 now: key 1 with one member aboard shows Jory in slot 0.
  Key(OAPI_KEY_1);
  EXPECT_EQ(Shown().substr(0, 36), "Slot 0  Capt \"Jory Penmark\" aged 41 ");
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "1 souls aboard ship Dunehold, 98 seats available");
}

TEST_F(BaseTest, EjectReportsAndResetsTheSlot) {
  Key(OAPI_KEY_ESCAPE);
  EXPECT_EQ(Shown(), "Jory Penmark EJECTED");
  EXPECT_NE(W().VesselByName("UMmu_Capt-Jory_Penmark"), nullptr);
}

// A failed eject writes nothing but still puts the selection back on slot 0.
TEST_F(BaseTest, FailedEjectStillResetsTheSlot) {
  // A vessel already bears the name Bram's crew vessel would get.
  MakeVessel("UMmu_Eng-Bram_Oakhill", "Visitor");
  Key(OAPI_KEY_1);
  Key(OAPI_KEY_ESCAPE);
  EXPECT_EQ(Shown(), kSelect1) << "no message";
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "2 souls aboard ship Dunehold, 97 seats available");
  Key(OAPI_KEY_ESCAPE);
  EXPECT_EQ(Shown(), "Jory Penmark EJECTED");
}

TEST_F(BaseTest, AirlockRingAndItsDoors) {
  const char* const kForward[] = {"Airlock2", "Airlock3", "Airlock4", "Airlock5", "Airlock1"};
  for (const char* name : kForward) {
    EXPECT_EQ(Key(OAPI_KEY_9), 0);
    EXPECT_EQ(Shown(), std::string("Active dock number changed to: ") + name);
  }
  EXPECT_EQ(Key(OAPI_KEY_0), 0);
  EXPECT_EQ(Shown(), "Active dock number changed to: Airlock5");

  // Key A flips the crew airlock and moves the active airlock's door only.
  Key(OAPI_KEY_A);
  EXPECT_EQ(Shown(), "Pad Airlock5 is now open");
  Frame(1);
  Key(OAPI_KEY_A);
  EXPECT_EQ(Shown(), "Pad Airlock5 is now closed");
  Frame(1);
  EXPECT_DOUBLE_EQ(Anim(AirlockDoorAnim(5)), 0.0) << "reversed";
  for (int a = 1; a <= 4; ++a) EXPECT_EQ(Anim(AirlockDoorAnim(a)), 0.0);
}

TEST_F(BaseTest, MeshKeyAndMainDoorKey) {
  Key(OAPI_KEY_C);
  EXPECT_EQ(Shown(), "Mesh changed");
  Key(OAPI_KEY_N);
  EXPECT_EQ(Shown(), "Mesh changed") << "the main door writes nothing";
}

TEST_F(BaseTest, PadSelectionMovesTheSingleLitBeacon) {
  for (int press = 1; press <= 10; ++press) {
    EXPECT_EQ(Key(OAPI_KEY_W), 1);
    const int pad = press % 5 + 1;
    const std::vector<const BEACONLIGHTSPEC*> beacons = W().Beacons(base_);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(beacons[n - 1]->active, n == pad) << "press " << press;
  }
}

// Modifiers do not matter: Ctrl+K attaches like K.
TEST_F(BaseTest, CtrlKActsLikeK) {
  OBJHANDLE ship = MakeVessel("Ship", "Visitor", {"ATTACH APR1 0 0 0"});
  W().Place(ship, base_, {-11.08, -20, 578.06});
  char kstate[256] = {};
  kstate[OAPI_KEY_LCONTROL] = static_cast<char>(0x80);
  EXPECT_EQ(W().KeyDown(OAPI_KEY_K, kstate), 1);
  EXPECT_EQ(Pad(1).attached, ship);
}

// The interlock holds on every pad, each against its own hatch and lift.
TEST_F(BaseTest, LiftAndHatchInterlockOnEveryPad) {
  for (int pad = 1; pad <= 5; ++pad) {
    Key(OAPI_KEY_G);  // hatch shut: refused
    Frame(1);
    EXPECT_EQ(Anim(LiftAnim(pad)), 0.0) << "pad " << pad;
    OpenSelectedHatch();
    Key(OAPI_KEY_G);
    Frame(1);
    EXPECT_NEAR(Anim(LiftAnim(pad)), kLiftSpeed, 1e-12) << "pad " << pad;
    Key(OAPI_KEY_O);  // lift up: refused
    Frame(1);
    EXPECT_EQ(Anim(HatchPlusZAnim(pad)), 1.0) << "pad " << pad;
    Key(OAPI_KEY_W);
  }
}

// Without the crew add-on the crew keys report their failures.
class BaseWithoutCrewAddon : public BaseTest {
 protected:
  SandboxOptions Options() const override {
    SandboxOptions o;
    o.crewAddon = false;
    return o;
  }
};

TEST_F(BaseWithoutCrewAddon, CrewKeysReportTheMissingCrew) {
  EXPECT_EQ(Key(OAPI_KEY_1), 1);
  EXPECT_EQ(Shown(), "Sorry no one aboard unable to select");
  Key(OAPI_KEY_C);
  EXPECT_EQ(Key(OAPI_KEY_2), 1);
  EXPECT_EQ(Shown(), "Sorry no one aboard unable to select");
  Key(OAPI_KEY_S);
  EXPECT_EQ(Shown(), "0 souls aboard ship Dunehold, 99 seats available");
  Key(OAPI_KEY_E);
  EXPECT_EQ(Shown(), std::string("Misc error with UMMU See ") + kWeb + " to install it again");
  Key(OAPI_KEY_C);
  Key(OAPI_KEY_ESCAPE);
  EXPECT_EQ(Shown(), "Mesh changed") << "a failed eject writes nothing";
  // The mechanisms work the same.
  Key(OAPI_KEY_A);
  Frame(2);
  EXPECT_EQ(Anim(AirlockDoorAnim(1)), 2 * kDoorSpeed);
}

}  // namespace
