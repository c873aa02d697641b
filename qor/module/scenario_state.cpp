// Scenario lines: the host's own, and one crew record per member.
#include "module/qor.h"

void QOR::clbkSaveState(FILEHANDLE scn) {
  // A transfer that has arrived since the last frame is not saved as waiting.
  crew.SettlePendingTransfer(PendingCheck::kInSave);
  SaveDefaultState(scn);
  crew.SaveCrewRecords(scn);
  crew.SavePendingTransfer(scn);
}

void QOR::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line = nullptr;
  while (oapiReadScenario_nextline(scn, line)) {
    if (crew.LoadCrewRecord(line) == 1 || crew.LoadPendingTransfer(line) == 1) continue;
    ParseScenarioLineEx(line, status);
  }
}
