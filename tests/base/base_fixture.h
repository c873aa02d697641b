// What the base tests share: a sandboxed world with one base in it, keys and
// frames, and where the base's animations and pads stand as the host sees them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hostapi.h"
#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

namespace basetest {

using sim::AttachmentView;

inline sim::World& W() { return sim::World::Get(); }

// Animation indices in the order the base creates them (pads 1..5).
inline int LiftAnim(int pad) { return pad - 1; }
inline int PadDoorsAnim(int pad, int leaf) { return 5 + 2 * (pad - 1) + leaf; }
inline int HatchPlusZAnim(int pad) { return 15 + 2 * (pad - 1); }
inline int HatchMinusZAnim(int pad) { return 16 + 2 * (pad - 1); }
inline int AirlockDoorAnim(int airlock) { return 25 + airlock - 1; }
constexpr int kMainRightOuterAnim = 30;
constexpr int kMainRightFirstStageAnim = 31;
constexpr int kMainLeftAnim = 32;

// Rates of the base's mechanisms, fractions of the travel per second.
constexpr double kDoorSpeed = 0.25;
constexpr double kLiftSpeed = 0.2;
constexpr double kLiftTravel = 17.281;
constexpr double kPadBaseHeight = -21.143;

using ::MakeVessel;

class BaseTest : public testing::Test {
 protected:
  void SetUp() override {
    box_ = std::make_unique<Sandbox>(Options());
    base_ = MakeVessel(BaseName(), "QOR");
    ASSERT_NE(base_, nullptr);
    W().SetFocus(base_);
  }
  void TearDown() override { box_.reset(); }

  virtual SandboxOptions Options() const { return SandboxOptions(); }
  virtual std::string BaseName() const { return "Dunehold"; }

  int Key(DWORD key) { return W().KeyDown(key, nullptr); }
  void Keys(const std::string& letters);  // "WWO": W, W, O
  void Frame(double dt) { W().Frame(dt); }
  double Anim(int index) const { return W().AnimationState(base_, index); }
  std::vector<double> Anims() const {
    std::vector<double> states;
    for (int i = 0; i < W().AnimationCount(base_); ++i) states.push_back(Anim(i));
    return states;
  }
  // The message line as the host shows it, after one frame of length 0.
  std::string Shown() {
    Frame(0);
    return W().DebugLine();
  }
  AttachmentView Pad(int pad) const {
    AttachmentView view;
    EXPECT_TRUE(W().FindAttachment(base_, std::to_string(pad), &view)) << "pad " << pad;
    return view;
  }
  // Opens the selected pad's hatch fully and lets it come to rest.
  void OpenSelectedHatch() {
    Key(OAPI_KEY_O);
    Frame(1.0 / kDoorSpeed);
    Frame(0.1);
  }

  std::unique_ptr<Sandbox> box_;
  OBJHANDLE base_ = nullptr;
};

inline DWORD KeyOfLetter(char c) {
  switch (c) {
    case 'A':
      return OAPI_KEY_A;
    case 'C':
      return OAPI_KEY_C;
    case 'D':
      return OAPI_KEY_D;
    case 'E':
      return OAPI_KEY_E;
    case 'G':
      return OAPI_KEY_G;
    case 'J':
      return OAPI_KEY_J;
    case 'K':
      return OAPI_KEY_K;
    case 'N':
      return OAPI_KEY_N;
    case 'O':
      return OAPI_KEY_O;
    case 'S':
      return OAPI_KEY_S;
    case 'V':
      return OAPI_KEY_V;
    case 'W':
      return OAPI_KEY_W;
    case '9':
      return OAPI_KEY_9;
    case '0':
      return OAPI_KEY_0;
    case '1':
      return OAPI_KEY_1;
    case '2':
      return OAPI_KEY_2;
    default:
      ADD_FAILURE() << "no key for " << c;
      return 0;
  }
}

inline void BaseTest::Keys(const std::string& letters) {
  for (char c : letters) Key(KeyOfLetter(c));
}

inline double Distance(const VECTOR3& a, const VECTOR3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace basetest
