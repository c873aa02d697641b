// Write access to a base's mechanism state, for the mechanisms' own files
// (the animation set-up and the door state machine) and no others.
#pragma once

#include "mechanisms/door_state_machine.h"

struct MechanismWriter {
  static DoorState* States(MechanismState& m) { return m.states_; }
  static double* Positions(MechanismState& m) { return m.positions_; }
  static UINT* AnimationIds(MechanismState& m) { return m.animationIds_; }
  static MGROUP_TRANSLATE* MainDoorComponents(MechanismState& m) { return m.mainDoorComponents_; }
  static double DoorSpeed(const MechanismState& m) { return m.doorSpeed_; }
  static double LiftSpeed(const MechanismState& m) { return m.liftSpeed_; }
};
