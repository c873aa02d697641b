// The base's 21 mechanisms (lifts, hatches and doors of the five pads, the
// five airlock doors and the main door), the one state machine that moves
// them, and the interlock between a pad's lift and its hatch.
#pragma once

#include <cstdint>

#include "hostapi.h"
#include "layout/base_layout.h"

namespace qor {

enum class DoorState : int32_t { Closed = 0, Open = 1, Closing = 2, Opening = 3 };

// The mechanisms in the order the per-frame step moves them.
enum class Mechanism : int {
  PadLift1,
  PadLift2,
  PadLift3,
  PadLift4,
  PadLift5,
  PadHatch1,
  PadHatch2,
  PadHatch3,
  PadHatch4,
  PadHatch5,
  PadDoors1,
  PadDoors2,
  PadDoors3,
  PadDoors4,
  PadDoors5,
  AirlockDoor1,
  AirlockDoor2,
  AirlockDoor3,
  AirlockDoor4,
  AirlockDoor5,
  MainDoor,
  Count
};

constexpr int kMechanismCount = static_cast<int>(Mechanism::Count);

// What a pad has that moves.
enum class PadPart { Lift, Hatch, Doors };

class Mechanisms {
 public:
  Mechanisms();
  Mechanisms(const Mechanisms&) = delete;  // the host holds pointers into it
  Mechanisms& operator=(const Mechanisms&) = delete;

  // Creates the base's animations in mesh order and keeps their ids.
  void DefineAnimations(VESSEL& base);

  // Closed or Closing starts opening; Open or Opening starts closing. The
  // position is left where it is. A pad or airlock outside 0..4: nothing.
  void TogglePad(PadPart part, int pad);
  void ToggleAirlockDoor(int airlock);
  void ToggleMainDoor();

  // The interlock: a lift starts only through a fully open hatch that is
  // not closing, a hatch only over a lift fully down and not rising. A key
  // may ask again before the next frame, when a hatch told to close still
  // reads fully open; letting the other start then would strand the lift
  // behind a shut hatch, with both refusing for good.
  bool LiftMayStart(int pad) const;
  bool HatchMayStart(int pad) const;

  // False when every mechanism rests: most frames, the step has nothing to do.
  bool UnderWay() const { return underWay_ != 0; }
  // Moves every mechanism that is under way and free to move by its rate
  // times dt, and sets its animations. A pad's mechanisms move only while
  // it is the selected pad, and its lift only through its open hatch.
  void Step(VESSEL& base, double dt, int selectedPad);

  DoorState State(Mechanism m) const {
    return Known(m) ? state_[static_cast<int>(m)] : DoorState::Closed;
  }
  // 0 fully closed or down, 1 fully open or up.
  double Position(Mechanism m) const { return Known(m) ? position_[static_cast<int>(m)] : 0.0; }
  // The five lifts, pads 1 to 5, for the pad points that follow them.
  void LiftPositions(double lifts[layout::kPadCount]) const {
    static_assert(layout::kPadCount == 5 && static_cast<int>(Mechanism::PadLift1) == 0,
                  "five lifts, first in line");
    for (int pad = 0; pad < layout::kPadCount; ++pad) lifts[pad] = position_[pad];
  }

 private:
  static bool Known(Mechanism m) { return m >= Mechanism::PadLift1 && m < Mechanism::Count; }
  // Closed or Closing starts opening; Open or Opening starts closing.
  void Toggle(int i);

  DoorState state_[kMechanismCount] = {};
  int32_t underWay_ = 0;  // how many of state_ are Opening or Closing
  double position_[kMechanismCount] = {};
  UINT animationIds_[layout::kAnimationCount] = {};
  double doorSpeed_ = 0.25;
  double liftSpeed_ = 0.2;
  // The base's own two main door components: the right first stage (221)
  // and the left outer leaf (219); the rest are module-wide.
  MGROUP_TRANSLATE mainDoorComponents_[2];
};

}  // namespace qor
