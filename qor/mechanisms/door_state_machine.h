// The one state machine that moves all 21 mechanisms of the base, and the
// state of the mechanisms that the base holds for it.
#pragma once

#include <cstdint>

#include "hostapi.h"

class QOR;

// Status of every mechanism.
enum class DoorState : int32_t { Closed = 0, Open = 1, Closing = 2, Opening = 3 };

constexpr int kMechanismCount = 21;
constexpr int kAnimationCount = 33;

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

// The mechanisms of one base: states, positions, animation ids, rates and its
// own two main door components. Only the mechanisms' own files write it
// (mechanisms/mechanism_writer.h); everyone may read it.
class MechanismState {
 public:
  MechanismState();
  // Mechanism states, in this order: main door; pad airlock doors 2, 3, 4, 5;
  // pad airlock door 1; pad doors 1 to 5; pad lift 5; pad lifts 1 to 4; pad
  // hatches 1 to 5.
  DoorState StateAt(int slot) const { return states_[slot]; }
  // Mechanism positions, in this order: pad hatches 1 to 5; pad doors 1 to 5;
  // pad airlock doors 2, 3, 4, 5; pad airlock door 1; main door; pad lift 5;
  // pad lifts 1 to 4.
  double PositionAt(int slot) const { return positions_[slot]; }
  UINT AnimationId(int slot) const { return animationIds_[slot]; }

 private:
  friend struct MechanismWriter;
  DoorState states_[kMechanismCount] = {};
  double positions_[kMechanismCount] = {};
  UINT animationIds_[kAnimationCount] = {};
  double doorSpeed_ = 0.25;
  double liftSpeed_ = 0.2;
  MGROUP_TRANSLATE mainDoorComponents_[2];  // right first stage (221), left outer (219)
};

// Closed or Closing starts opening; Open or Opening starts closing. The
// position is left where it is.
void ToggleMechanism(QOR& base, Mechanism m);
void ToggleMainDoor(QOR& base);
// airlock: 0..4 = Airlock1..Airlock5; anything else toggles nothing.
void ToggleAirlockDoor(QOR& base, int airlock);
// These act on the selected pad; with no valid pad selected nothing happens.
void ToggleSelectedPadDoors(QOR& base);
void ToggleSelectedPadHatch(QOR& base);
void ToggleSelectedPadLift(QOR& base);

// Moves every mechanism that is under way and free to move by its rate times
// dt, and sets its animations. Mechanisms at rest or held call nothing.
void StepMechanisms(QOR& base, double dt);
// False when every mechanism rests: most frames, the step has nothing to do.
bool MechanismsUnderWay(const QOR& base);

// 0 fully closed or down, 1 fully open or up. pad: 0..4.
double PadLiftPosition(const QOR& base, int pad);
// All five lifts, pads 1 to 5, for the pad points that follow them every frame.
void PadLiftPositions(const QOR& base, double lifts[5]);
double PadHatchPosition(const QOR& base, int pad);
double MechanismPosition(const QOR& base, Mechanism m);
// True while the mechanism has been started towards its open (or upper) end
// and has not arrived there.
bool PadLiftRising(const QOR& base, int pad);
// True while the hatch has been started towards closed and is not shut yet.
bool PadHatchClosing(const QOR& base, int pad);
