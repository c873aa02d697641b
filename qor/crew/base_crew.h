// The base's crew as the base uses it: the roster manager (the crew add-on's
// protocol), the member selected for EVA or transfer, the active airlock,
// and the crew's stages of the frame with their messages.
#pragma once

#include <cstdint>

#include "crew/crew_manager.h"
#include "hostapi.h"
#include "module/message_line.h"

namespace qor {

class BaseCrew {
 public:
  // The crew add-on's side of the base.
  CrewManager& Roster() { return roster_; }
  const CrewManager& Roster() const { return roster_; }

  // Class set-up: binds the roster, defines Airlock1, offers the default
  // crew and empties the message line.
  void Setup(OBJHANDLE base, MessageLine& message);
  // Each time the host makes the base's visual: the greeting.
  void Greet(MessageLine& message) const;

  int SelectedSlot() const { return selectedSlot_; }
  int ActiveAirlock() const { return activeAirlock_; }
  // The selected slot back to 0.
  void ResetSelection() { selectedSlot_ = 0; }
  // Keys 1 and 2: the selected slot one up (step > 0) or down, within the
  // members aboard; returns the slot.
  int StepSelection(int step);
  // Keys 9 and 0: the active airlock one up or down in the ring of five,
  // and applied.
  void CycleAirlock(int step);
  // Sets the crew vessel mesh from the selected member's role, then EVA or
  // transfer.
  int EvaSelected();

  // The frame's crew stages, in this order: arrivals; a member of a transfer
  // that can no longer arrive, back aboard; a crash that kills all aboard.
  // Most frames have neither: the checks are here, so that they cost no call.
  void ReportArrivals(MessageLine& message) {
    if (roster_.ArrivalsPossible()) TakeArrivals(message);
  }
  void ReportReturnedCrew(MessageLine& message, double simdt) {
    if (roster_.HasPendingTransfer()) TrackReturn(message, simdt);
  }
  void CheckForCrash(const VESSEL& base, MessageLine& message) {
    if (!base.GroundContact()) return;
    VECTOR3 airspeed = {0, 0, 0};
    base.GetHorizonAirspeedVector(airspeed);
    if (airspeed.y < kCrashSinkRate) KillAllAboard(message);
  }

 private:
  // Touching the ground while sinking faster than this kills the crew aboard.
  static constexpr double kCrashSinkRate = -3.0;

  void KillAllAboard(MessageLine& message);
  void ApplyAirlock();
  void TakeArrivals(MessageLine& message);
  void TrackReturn(MessageLine& message, double simdt);

  CrewManager roster_;
  int32_t selectedSlot_ = 0;
  int32_t setupResult_ = 0;
  int32_t activeAirlock_ = 0;
};

}  // namespace qor
