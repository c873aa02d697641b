// The crew of a new base: binding, Airlock1, the default crew, and the
// greeting each time the host makes the base's visual.
#include <cstdio>

#include "crew/airlock_table.h"
#include "crew/base_crew.h"
#include "crew/crew_addon.h"
#include "module/message_line.h"
#include "module/qor.h"

namespace {

struct DefaultMember {
  const char* name;
  int age;
  int pulse;
  int weight;
  const char* role;
};

const DefaultMember kDefaultCrew[] = {
    {"Jory Penmark", 41, 65, 74, "Capt"}, {"Bram Oakhill", 27, 67, 55, "Eng"},
    {"Rhys Tannery", 25, 70, 45, "Ast"},  {"Mika Solvane", 45, 70, 45, "Doc"},
    {"Lenn Ardoway", 45, 70, 45, "Sec"},  {"Ivo Brannock", 45, 70, 45, "Sci"},
};

// Seats of a new base: only the first two of the default crew come aboard.
constexpr int kDefaultSeatCount = 2;

}  // namespace

void CrewSetup(QOR& base) {
  CrewManager& crew = base.crew;
  base.crewSelection.crewSetupResult_ = crew.Bind(base.GetHandle());
  ReadCrewAddonVersion();  // nothing depends on the value
  const AirlockRow* airlock1 = AirlockAt(0);
  crew.SetAirlockBox(0, airlock1->box[0], airlock1->box[1], airlock1->box[2], airlock1->box[3],
                     airlock1->box[4], airlock1->box[5]);
  crew.SetEvaPlacement(airlock1->evaPosition, airlock1->evaRotation);
  crew.SetSeatCount(kDefaultSeatCount);
  for (const DefaultMember& m : kDefaultCrew)
    crew.AddMember(m.name, m.age, m.pulse, m.weight, m.role);
  SetMessage(base, "");
}

void ResetCrewSelection(QOR& base) { base.crewSelection.selectedCrewSlot_ = 0; }

int StepCrewSelection(QOR& base, int step) {
  const int count = base.crew.MemberCount();
  int32_t& slot = base.crewSelection.selectedCrewSlot_;
  if (step > 0 && slot < count - 1) ++slot;
  if (step < 0 && slot > 0) --slot;
  return slot;
}

void CrewGreeting(QOR& base) {
  const int result = base.crewSelection.SetupResult();
  if (result == kBindDone) {
    SetMessage(base,
               "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock "
               "ESC=eject S=get ship info 9/0 switch airlocks");
  } else if (result == kBindNoCrewAddon) {
    WriteMessage(base,
                 "This addon require UMMU addon wich is not installed or outdated. See %s to "
                 "install it",
                 kCrewAddonWebAddress);
  } else {
    WriteMessage(base, "Misc error with UMMU See %s to install it again", kCrewAddonWebAddress);
  }
}
