// The base's heartbeat, once per frame and always in this order.
#include "crew/base_crew.h"
#include "mechanisms/door_state_machine.h"
#include "module/message_line.h"
#include "module/qor.h"
#include "pads/pad_attachment.h"

namespace {

// Touching the ground while sinking faster than this kills the crew aboard.
constexpr double kCrashSinkRate = -3.0;

void CheckForCrash(QOR& base) {
  if (!base.GroundContact()) return;
  VECTOR3 airspeed = {0, 0, 0};
  base.GetHorizonAirspeedVector(airspeed);
  if (!(airspeed.y < kCrashSinkRate)) return;
  for (int i = 0; i < base.crew.MemberCount(); ++i) base.crew.SetMemberPulse(i, 0);
  SetMessage(base, "Oooh no ! Crash - All crew aboard killed");
}

}  // namespace

void QOR::clbkPostStep(double simt, double simdt, double mjd) {
  ReportArrivals(*this);
  ReportReturnedCrew(*this, simdt);
  CheckForCrash(*this);
  if (GetHandle() == oapiGetFocusObject()) ShowMessageLine(*this);
  if (MechanismsUnderWay(*this)) StepMechanisms(*this, simdt);
  UpdatePadPoints(*this);
}
