// Every mechanism follows one state machine: toggles start or reverse it,
// frames move it by rate times frame length, a held mechanism freezes. The
// host sees positions as animation states and sees the base's SetAnimation
// calls, which stop once a mechanism is at rest.
#include <cstdlib>
#include <sstream>

#include "base_fixture.h"

using namespace basetest;

namespace {

struct MechanismCase {
  const char* name;
  // Keys by letter; "F<seconds>" is one frame of that length.
  const char* script;
  int animation;
  double expected;
  // SetAnimation calls the base made in the script's last frame.
  int callsInLastFrame;
};

// Positions reached: door speed 0.25/s, lift speed 0.2/s.
const MechanismCase kCases[] = {
    {"DoorOpenedTwoSecondsStandsHalfOpen", "N F2", kMainLeftAnim, 2 * kDoorSpeed, 3},
    {"ReversedAtHalfItClosesInTwoSeconds", "N F2 N F2", kMainLeftAnim, 0.0, 3},
    {"AtZeroItTurnsClosedInTheNextFrame", "N F2 N F2 F1", kMainLeftAnim, 0.0, 3},
    {"ClosedDoorCallsNothing", "N F2 N F2 F1 F1", kMainLeftAnim, 0.0, 0},
    {"TenSecondFrameOpensFully", "N F10", kMainRightOuterAnim, 1.0, 3},
    {"FullyOpenTurnsOpenInTheNextFrame", "N F10 F0.1", kMainRightFirstStageAnim, 1.0, 3},
    {"OpenDoorCallsNothing", "N F10 F0.1 F0.1", kMainRightFirstStageAnim, 1.0, 0},
    {"FrameZeroMovesNothing", "N F0", kMainLeftAnim, 0.0, 3},
    {"FrameZeroStillTurnsAnEndPositionOpen", "N F10 F0 F1", kMainLeftAnim, 1.0, 0},
    {"ToggledTwiceBeforeAStepItClosesWithoutMoving", "N N F1", kMainLeftAnim, 0.0, 3},
    {"ToggledTwiceThenAtRest", "N N F1 F1", kMainLeftAnim, 0.0, 0},
    {"OtherPadSelectedFreezesTheHatch", "O F1.6 W F5", HatchPlusZAnim(1), 1.6 * kDoorSpeed, 0},
    {"HatchCarriesOnWhenItsPadIsSelectedAgain", "O F1.6 W F5 W W W W F0.4", HatchMinusZAnim(1),
     2.0 * kDoorSpeed, 2},
    {"PadDoorsMoveOnTheSelectedPad", "W D F1", PadDoorsAnim(2, 1), kDoorSpeed, 2},
    {"PadDoorsOfAnotherPadFreeze", "D W F1", PadDoorsAnim(1, 0), 0.0, 0},
    {"AirlockDoorMovesWhateverPadIsSelected", "A W F2", AirlockDoorAnim(1), 2 * kDoorSpeed, 1},
    {"LiftRisesThroughAFullyOpenHatch", "O F4 F0.1 G F2.5", LiftAnim(1), 2.5 * kLiftSpeed, 1},
    {"LiftOfAnotherPadFreezes", "O F4 F0.1 G F1 W F5", LiftAnim(1), kLiftSpeed, 0},
    {"LiftCarriesOnWhenItsPadIsSelectedAgain", "O F4 F0.1 G F1 W F5 W W W W F1", LiftAnim(1),
     2 * kLiftSpeed, 1},
    // G then O, or O then G, before a frame: the second key is refused, so the
    // lift never strands above the bottom behind a closing hatch.
    {"HatchRefusedOnceTheLiftIsStarted", "O F4 F0.1 G O F0.0004 F1", LiftAnim(1),
     1.0004 * kLiftSpeed, 1},
    {"HatchStaysOpenOnceTheLiftIsStarted", "O F4 F0.1 G O F0.0004 F1", HatchPlusZAnim(1), 1.0, 1},
    {"LiftRefusedOnceTheHatchIsClosing", "O F4 F0.1 O G F0.0004 F1", LiftAnim(1), 0.0, 2},
    {"HatchClosesWhenTheLiftWasRefused", "O F4 F0.1 O G F0.0004 F1", HatchMinusZAnim(1),
     1.0 - 1.0004 * kDoorSpeed, 2},
    {"LiftRefusedWhileTheHatchStandsAt0.9999", "O F3.9996 G F1 F1 F1", LiftAnim(1), 0.0, 0},
    // The hatch turns Open in the same frame: three calls.
    {"LiftStartsOnceTheHatchIsExactlyOpen", "O F3.9996 F1 G F1", LiftAnim(1), kLiftSpeed, 3},
    {"HatchRefusedWhileTheLiftIsUp", "O F4 F0.1 G F1 O F1", HatchPlusZAnim(1), 1.0, 1},
};

class DoorStateMachine : public BaseTest, public testing::WithParamInterface<MechanismCase> {
 protected:
  void Run(const std::string& script) {
    std::istringstream tokens(script);
    std::string token;
    while (tokens >> token) {
      if (token[0] == 'F') {
        W().ResetCalls();
        Frame(std::atof(token.c_str() + 1));
      } else {
        Keys(token);
      }
    }
  }
};

TEST_P(DoorStateMachine, Case) {
  const MechanismCase& c = GetParam();
  Run(c.script);
  EXPECT_NEAR(Anim(c.animation), c.expected, 1e-12) << c.script;
  EXPECT_EQ(W().Calls(base_)[sim::HostCall::SetAnimation],
            static_cast<uint64_t>(c.callsInLastFrame))
      << c.script;
}

INSTANTIATE_TEST_SUITE_P(Base, DoorStateMachine, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MechanismCase>& p) {
                           std::string name = p.param.name;
                           for (char& ch : name) {
                             if (ch == '.') ch = '_';
                           }
                           return name;
                         });

// Every animation of a mechanism follows its position, and nothing else moves.
TEST_F(BaseTest, MainDoorSetsAllThreeAnimationsAndNothingElse) {
  std::vector<double> before = Anims();
  Key(OAPI_KEY_N);
  Frame(1.0);
  std::vector<double> after = Anims();
  ASSERT_EQ(after.size(), 33u);
  for (int i = 0; i < 33; ++i) {
    const bool mainDoor =
        i == kMainLeftAnim || i == kMainRightOuterAnim || i == kMainRightFirstStageAnim;
    EXPECT_DOUBLE_EQ(after[i], mainDoor ? kDoorSpeed : before[i]) << "animation " << i;
  }
}

// Closing a pad's hatch leaves its doors and the other mechanisms alone.
TEST_F(BaseTest, ClosingAHatchLeavesTheDoorsOpen) {
  Keys("DO");
  Frame(4);
  Frame(0.1);
  Key(OAPI_KEY_O);
  Frame(4);
  Frame(0.1);
  EXPECT_EQ(Anim(HatchPlusZAnim(1)), 0.0);
  EXPECT_EQ(Anim(PadDoorsAnim(1, 0)), 1.0);
  EXPECT_EQ(Anim(PadDoorsAnim(1, 1)), 1.0);
  W().ResetCalls();
  Frame(1);
  EXPECT_EQ(W().Calls(base_)[sim::HostCall::SetAnimation], 0u) << "everything at rest";
}

}  // namespace
