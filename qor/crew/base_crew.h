// The base's side of its crew: set-up, greeting, airlock choice, EVA with the
// mesh of the member's role, and the crew stages of the per-frame step.
#pragma once

#include <cstdint>

class QOR;

// The base's choices for its crew: the selected member's slot, the active
// airlock (and the one last applied), and what the crew set-up gave. Only
// the crew's own functions below write them.
class CrewSelection {
 public:
  int SelectedSlot() const { return selectedCrewSlot_; }
  int ActiveAirlock() const { return activeAirlockIndex_; }
  int AppliedAirlock() const { return appliedAirlockIndex_; }
  int SetupResult() const { return crewSetupResult_; }

 private:
  friend void CrewSetup(QOR& base);
  friend void ResetCrewSelection(QOR& base);
  friend int StepCrewSelection(QOR& base, int step);
  friend void CycleActiveAirlock(QOR& base, int step);
  friend void ApplyAirlock(QOR& base);
  int32_t selectedCrewSlot_ = 0;
  int32_t crewSetupResult_ = 0;
  int32_t activeAirlockIndex_ = 0;
  int32_t appliedAirlockIndex_ = 0;
};

// The selected slot back to 0.
void ResetCrewSelection(QOR& base);
// Keys 1 and 2: the selected slot one up (step > 0) or down, within the
// members aboard; returns the slot.
int StepCrewSelection(QOR& base, int step);
// Keys 9 and 0: the active airlock one up or down in the ring of five.
void CycleActiveAirlock(QOR& base, int step);

// Class set-up: binds the crew manager, defines Airlock1, offers the default
// crew and empties the message line.
void CrewSetup(QOR& base);
// Each time the host makes the base's visual: the greeting on the message line.
void CrewGreeting(QOR& base);
// Applies the airlock table row of the active airlock index.
void ApplyAirlock(QOR& base);
// Sets the crew vessel mesh from the member's role, then EVA or transfer.
int EvaWithRoleMesh(QOR& base, const char* name);
// First stage of the per-frame step: arrivals and their message.
void ReportArrivals(QOR& base);
// Then a member of a transfer that can no longer arrive, back aboard.
void ReportReturnedCrew(QOR& base, double simdt);
