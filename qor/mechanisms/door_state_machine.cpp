#include "mechanisms/door_state_machine.h"

#include "mechanisms/animations.h"
#include "mechanisms/mechanism_writer.h"
#include "module/qor.h"

namespace {

enum class Rate { Door, Lift };

// When a mechanism may move besides being under way.
enum class Hold {
  Never,              // always free
  PadNotSelected,     // only while its pad is the selected pad
  PadOrHatchNotOpen,  // and, for a lift, only while its hatch stands fully open
};

// Where one mechanism keeps its state, position and animation ids in the
// base: the three field groups are ordered differently, so every mechanism
// is mapped here once.
struct MechanismSlots {
  int state;     // index into mechanismStates
  int position;  // index into mechanismPositions
  Rate rate;
  Hold hold;
  int pad;  // 0..4 for the pad mechanisms
  int animationCount;
  AnimationSlot animations[3];  // in the order they are set
};

// In the order of Mechanism, which is the stepping order.
// clang-format off
const MechanismSlots kMechanisms[kMechanismCount] = {
  // pad lifts 1 to 5
  {12, 17, Rate::Lift, Hold::PadOrHatchNotOpen, 0, 1, {kAnimPadLift1}},
  {13, 18, Rate::Lift, Hold::PadOrHatchNotOpen, 1, 1, {kAnimPadLift2}},
  {14, 19, Rate::Lift, Hold::PadOrHatchNotOpen, 2, 1, {kAnimPadLift3}},
  {15, 20, Rate::Lift, Hold::PadOrHatchNotOpen, 3, 1, {kAnimPadLift4}},
  {11, 16, Rate::Lift, Hold::PadOrHatchNotOpen, 4, 1, {kAnimPadLift5}},
  // pad hatches 1 to 5: +z leaf, then -z leaf
  {16, 0, Rate::Door, Hold::PadNotSelected, 0, 2, {kAnimPadHatch1Plus, kAnimPadHatch1Minus}},
  {17, 1, Rate::Door, Hold::PadNotSelected, 1, 2, {kAnimPadHatch2Plus, kAnimPadHatch2Minus}},
  {18, 2, Rate::Door, Hold::PadNotSelected, 2, 2, {kAnimPadHatch3Plus, kAnimPadHatch3Minus}},
  {19, 3, Rate::Door, Hold::PadNotSelected, 3, 2, {kAnimPadHatch4Plus, kAnimPadHatch4Minus}},
  {20, 4, Rate::Door, Hold::PadNotSelected, 4, 2, {kAnimPadHatch5Plus, kAnimPadHatch5Minus}},
  // pad doors 1 to 5: first leaf, then second leaf
  {6,  5, Rate::Door, Hold::PadNotSelected, 0, 2, {kAnimPadDoors1A, kAnimPadDoors1B}},
  {7,  6, Rate::Door, Hold::PadNotSelected, 1, 2, {kAnimPadDoors2A, kAnimPadDoors2B}},
  {8,  7, Rate::Door, Hold::PadNotSelected, 2, 2, {kAnimPadDoors3A, kAnimPadDoors3B}},
  {9,  8, Rate::Door, Hold::PadNotSelected, 3, 2, {kAnimPadDoors4A, kAnimPadDoors4B}},
  {10, 9, Rate::Door, Hold::PadNotSelected, 4, 2, {kAnimPadDoors5A, kAnimPadDoors5B}},
  // pad airlock doors 1 to 5
  {5, 14, Rate::Door, Hold::Never, 0, 1, {kAnimAirlockDoor1}},
  {1, 10, Rate::Door, Hold::Never, 1, 1, {kAnimAirlockDoor2}},
  {2, 11, Rate::Door, Hold::Never, 2, 1, {kAnimAirlockDoor3}},
  {3, 12, Rate::Door, Hold::Never, 3, 1, {kAnimAirlockDoor4}},
  {4, 13, Rate::Door, Hold::Never, 4, 1, {kAnimAirlockDoor5}},
  // main door: left (33), right (31), right first stage (32)
  {0, 15, Rate::Door, Hold::Never, 0, 3, {kAnimMainDoorLeft, kAnimMainDoorRight, kAnimMainDoorRightFirstStage}},
};
// clang-format on

static_assert(sizeof(kMechanisms) / sizeof(kMechanisms[0]) == static_cast<int>(Mechanism::Count),
              "one row per mechanism");

const MechanismSlots& SlotsOf(Mechanism m) { return kMechanisms[static_cast<int>(m)]; }

Mechanism PadMechanism(Mechanism first, int pad) {
  return static_cast<Mechanism>(static_cast<int>(first) + pad);
}

bool ValidPad(int pad) { return pad >= 0 && pad < kPadCount; }

bool IsHeld(const QOR& base, const MechanismSlots& m) {
  switch (m.hold) {
    case Hold::Never:
      return false;
    case Hold::PadNotSelected:
      return SelectedPad(base) != m.pad;
    case Hold::PadOrHatchNotOpen:
      return SelectedPad(base) != m.pad || PadHatchPosition(base, m.pad) != 1.0;
  }
  return true;
}

void StepOne(QOR& base, const MechanismSlots& m, double dt) {
  MechanismState& own = base.mechanisms;
  DoorState& state = MechanismWriter::States(own)[m.state];
  if (state == DoorState::Closed || state == DoorState::Open) return;
  if (IsHeld(base, m)) return;
  double& position = MechanismWriter::Positions(own)[m.position];
  const double d =
      (m.rate == Rate::Lift ? MechanismWriter::LiftSpeed(own) : MechanismWriter::DoorSpeed(own)) *
      dt;
  if (state == DoorState::Closing) {
    if (position > 0) {
      position -= d;
      if (position < 0) position = 0;
    } else {
      state = DoorState::Closed;
    }
  } else {
    if (position < 1) {
      position += d;
      if (position > 1) position = 1;
    } else {
      state = DoorState::Open;
    }
  }
  for (int i = 0; i < m.animationCount; ++i) {
    base.SetAnimation(own.AnimationId(m.animations[i]), position);
  }
}

}  // namespace

void ToggleMechanism(QOR& base, Mechanism m) {
  if (m < Mechanism::PadLift1 || m >= Mechanism::Count) return;
  DoorState& state = MechanismWriter::States(base.mechanisms)[SlotsOf(m).state];
  state = (state == DoorState::Closed || state == DoorState::Closing) ? DoorState::Opening
                                                                      : DoorState::Closing;
}

void ToggleMainDoor(QOR& base) { ToggleMechanism(base, Mechanism::MainDoor); }

void ToggleAirlockDoor(QOR& base, int airlock) {
  if (ValidPad(airlock)) ToggleMechanism(base, PadMechanism(Mechanism::AirlockDoor1, airlock));
}

void ToggleSelectedPadDoors(QOR& base) {
  const int pad = SelectedPad(base);
  if (ValidPad(pad)) ToggleMechanism(base, PadMechanism(Mechanism::PadDoors1, pad));
}

void ToggleSelectedPadHatch(QOR& base) {
  const int pad = SelectedPad(base);
  if (ValidPad(pad)) ToggleMechanism(base, PadMechanism(Mechanism::PadHatch1, pad));
}

void ToggleSelectedPadLift(QOR& base) {
  const int pad = SelectedPad(base);
  if (ValidPad(pad)) ToggleMechanism(base, PadMechanism(Mechanism::PadLift1, pad));
}

bool MechanismsUnderWay(const QOR& base) {
  // Closed and Open are 0 and 1: ORed together, the states stay below 2
  // exactly when every mechanism rests. (Twenty of them in the loop, so that
  // the compiler can take them four at a time.)
  static_assert(kMechanismCount == 21, "twenty states and one more");
  const MechanismState& own = base.mechanisms;
  uint32_t bits = static_cast<uint32_t>(own.StateAt(kMechanismCount - 1));
  for (int i = 0; i < kMechanismCount - 1; ++i) bits |= static_cast<uint32_t>(own.StateAt(i));
  return bits > 1u;
}

void StepMechanisms(QOR& base, double dt) {
  for (const MechanismSlots& m : kMechanisms) StepOne(base, m, dt);
}

double MechanismPosition(const QOR& base, Mechanism m) {
  if (m < Mechanism::PadLift1 || m >= Mechanism::Count) return 0.0;
  return base.mechanisms.PositionAt(SlotsOf(m).position);
}

double PadLiftPosition(const QOR& base, int pad) {
  return ValidPad(pad) ? MechanismPosition(base, PadMechanism(Mechanism::PadLift1, pad)) : 0.0;
}

void PadLiftPositions(const QOR& base, double lifts[kPadCount]) {
  static_assert(kPadCount == 5, "five lifts");
  lifts[0] = MechanismPosition(base, Mechanism::PadLift1);
  lifts[1] = MechanismPosition(base, Mechanism::PadLift2);
  lifts[2] = MechanismPosition(base, Mechanism::PadLift3);
  lifts[3] = MechanismPosition(base, Mechanism::PadLift4);
  lifts[4] = MechanismPosition(base, Mechanism::PadLift5);
}

double PadHatchPosition(const QOR& base, int pad) {
  return ValidPad(pad) ? MechanismPosition(base, PadMechanism(Mechanism::PadHatch1, pad)) : 0.0;
}

bool PadLiftRising(const QOR& base, int pad) {
  return ValidPad(pad) &&
         base.mechanisms.StateAt(SlotsOf(PadMechanism(Mechanism::PadLift1, pad)).state) ==
             DoorState::Opening;
}

bool PadHatchClosing(const QOR& base, int pad) {
  return ValidPad(pad) &&
         base.mechanisms.StateAt(SlotsOf(PadMechanism(Mechanism::PadHatch1, pad)).state) ==
             DoorState::Closing;
}
