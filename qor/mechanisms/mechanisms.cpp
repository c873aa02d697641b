/*
 * Moves lifts, hatches and doors by one shared rule: each has a state and a position from 0 to 1,
 * and a table row says how fast it moves and what can hold it. A toggle changes only the state and
 * the count of mechanisms under way; the position changes in Step, which is given the elapsed
 * time. State, position and table row share one index, the Mechanism value, so enum and table must
 * keep the same order. The toggles do not consult the two MayStart checks, so a caller that wants
 * the interlock asks them first.
 */
#include "mechanisms/mechanisms.h"

#include "mechanisms/animations.h"

namespace qor {

namespace {

enum class Rate { Door, Lift };

// When a mechanism may move besides being under way.
enum class Hold {
  Never,              // always free
  PadNotSelected,     // only while its pad is the selected pad
  PadOrHatchNotOpen,  // and, for a lift, only while its hatch stands fully open
};

struct MechanismRow {
  Rate rate;
  Hold hold;
  int pad;  // 0..4 for the pad mechanisms
  // Slots past this count are zero-filled by the initialiser and must not be read as animations.
  int animationCount;
  AnimationSlot animations[3];  // in the order they are set
};

// In the order of Mechanism, which is the stepping order.
// clang-format off
const MechanismRow kMechanisms[kMechanismCount] = {
  // pad lifts 1 to 5
  {Rate::Lift, Hold::PadOrHatchNotOpen, 0, 1, {kAnimPadLift1}},
  {Rate::Lift, Hold::PadOrHatchNotOpen, 1, 1, {kAnimPadLift2}},
  {Rate::Lift, Hold::PadOrHatchNotOpen, 2, 1, {kAnimPadLift3}},
  {Rate::Lift, Hold::PadOrHatchNotOpen, 3, 1, {kAnimPadLift4}},
  {Rate::Lift, Hold::PadOrHatchNotOpen, 4, 1, {kAnimPadLift5}},
  // pad hatches 1 to 5: +z leaf, then -z leaf
  {Rate::Door, Hold::PadNotSelected, 0, 2, {kAnimPadHatch1Plus, kAnimPadHatch1Minus}},
  {Rate::Door, Hold::PadNotSelected, 1, 2, {kAnimPadHatch2Plus, kAnimPadHatch2Minus}},
  {Rate::Door, Hold::PadNotSelected, 2, 2, {kAnimPadHatch3Plus, kAnimPadHatch3Minus}},
  {Rate::Door, Hold::PadNotSelected, 3, 2, {kAnimPadHatch4Plus, kAnimPadHatch4Minus}},
  {Rate::Door, Hold::PadNotSelected, 4, 2, {kAnimPadHatch5Plus, kAnimPadHatch5Minus}},
  // pad doors 1 to 5: first leaf, then second leaf
  {Rate::Door, Hold::PadNotSelected, 0, 2, {kAnimPadDoors1A, kAnimPadDoors1B}},
  {Rate::Door, Hold::PadNotSelected, 1, 2, {kAnimPadDoors2A, kAnimPadDoors2B}},
  {Rate::Door, Hold::PadNotSelected, 2, 2, {kAnimPadDoors3A, kAnimPadDoors3B}},
  {Rate::Door, Hold::PadNotSelected, 3, 2, {kAnimPadDoors4A, kAnimPadDoors4B}},
  {Rate::Door, Hold::PadNotSelected, 4, 2, {kAnimPadDoors5A, kAnimPadDoors5B}},
  // pad airlock doors 1 to 5
  {Rate::Door, Hold::Never, 0, 1, {kAnimAirlockDoor1}},
  {Rate::Door, Hold::Never, 1, 1, {kAnimAirlockDoor2}},
  {Rate::Door, Hold::Never, 2, 1, {kAnimAirlockDoor3}},
  {Rate::Door, Hold::Never, 3, 1, {kAnimAirlockDoor4}},
  {Rate::Door, Hold::Never, 4, 1, {kAnimAirlockDoor5}},
  // main door: left (33), right (31), right first stage (32)
  {Rate::Door, Hold::Never, 0, 3, {kAnimMainDoorLeft, kAnimMainDoorRight, kAnimMainDoorRightFirstStage}},
};
// clang-format on

int Index(Mechanism m) { return static_cast<int>(m); }

bool ValidPad(int pad) { return pad >= 0 && pad < layout::kPadCount; }

// Relies on the five pads of a kind standing side by side in the enum: PadHatch1 is 5, so pad 2
// gives 7, which is PadHatch3. The pad must be checked before the call.
Mechanism Of(Mechanism first, int pad) { return static_cast<Mechanism>(Index(first) + pad); }

Mechanism PadMechanism(PadPart part, int pad) {
  switch (part) {
    case PadPart::Lift:
      return Of(Mechanism::PadLift1, pad);
    case PadPart::Hatch:
      return Of(Mechanism::PadHatch1, pad);
    case PadPart::Doors:
      break;
  }
  return Of(Mechanism::PadDoors1, pad);
}

bool Resting(DoorState state) { return state == DoorState::Closed || state == DoorState::Open; }

}  // namespace

void Mechanisms::Toggle(int i) {
  DoorState& state = state_[i];
  // Counted only on leaving rest. Reversing a mechanism that already moves must not count it
  // again, or underWay_ would never return to zero.
  if (Resting(state)) ++underWay_;
  state = (state == DoorState::Closed || state == DoorState::Closing) ? DoorState::Opening
                                                                      : DoorState::Closing;
}

void Mechanisms::TogglePad(PadPart part, int pad) {
  if (ValidPad(pad)) Toggle(Index(PadMechanism(part, pad)));
}

void Mechanisms::ToggleAirlockDoor(int airlock) {
  if (ValidPad(airlock)) Toggle(Index(Of(Mechanism::AirlockDoor1, airlock)));
}

void Mechanisms::ToggleMainDoor() { Toggle(Index(Mechanism::MainDoor)); }

bool Mechanisms::LiftMayStart(int pad) const {
  if (!ValidPad(pad)) return false;
  const Mechanism hatch = Of(Mechanism::PadHatch1, pad);
  // The exact comparison works because Step clamps an overshoot to 1, so a fully open hatch does
  // not end at a value just beside it.
  return position_[Index(hatch)] == 1.0 && state_[Index(hatch)] != DoorState::Closing;
}

bool Mechanisms::HatchMayStart(int pad) const {
  if (!ValidPad(pad)) return false;
  const Mechanism lift = Of(Mechanism::PadLift1, pad);
  // A lift going down is clamped to 0 in the same way. One just told to rise still reads 0 until
  // it is stepped, hence the look at its state.
  return position_[Index(lift)] == 0.0 && state_[Index(lift)] != DoorState::Opening;
}

void Mechanisms::Step(VESSEL& base, double dt, int selectedPad) {
  for (int i = 0; i < kMechanismCount; ++i) {
    const MechanismRow& m = kMechanisms[i];
    DoorState& state = state_[i];
    if (Resting(state)) continue;
    // A held mechanism keeps its state and stays counted, so UnderWay() remains true until its pad
    // is selected again and it finishes.
    if (m.hold != Hold::Never && selectedPad != m.pad) continue;
    // Lifts stand before hatches in the table, so this reads the hatch position left by the
    // previous step.
    if (m.hold == Hold::PadOrHatchNotOpen &&
        position_[Index(Of(Mechanism::PadHatch1, m.pad))] != 1.0)
      continue;
    double& position = position_[i];
    // At the default speeds a dt of 0.1 moves a door by 0.025 and a lift by 0.02, so full travel
    // takes about 4 s and 5 s.
    const double d = (m.rate == Rate::Lift ? liftSpeed_ : doorSpeed_) * dt;
    if (state == DoorState::Closing) {
      if (position > 0) {
        position -= d;
        if (position < 0) position = 0;
      } else {
        // Arrival takes two steps: from 0.01 with d of 0.025 the position is clamped to 0 and the
        // state stays Closing; the next step finds 0, settles the state and lowers the count.
        state = DoorState::Closed;
        --underWay_;
      }
    } else {
      if (position < 1) {
        position += d;
        if (position > 1) position = 1;
      } else {
        state = DoorState::Open;
        --underWay_;
      }
    }
    for (int a = 0; a < m.animationCount; ++a)
      base.SetAnimation(animationIds_[m.animations[a]], position);
  }
}

}  // namespace qor
