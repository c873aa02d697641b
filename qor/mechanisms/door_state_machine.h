// The one state machine that moves all 21 mechanisms of the base.
#pragma once

class QOR;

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
