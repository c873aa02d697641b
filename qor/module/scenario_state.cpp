// Scenario lines: the host's own, and one crew record per member.
#include "module/qor.h"

void QOR::clbkSaveState(FILEHANDLE scn) {
  SaveDefaultState(scn);
  crew.SaveCrewRecords(scn);
}

void QOR::clbkLoadStateEx(FILEHANDLE scn, void* status) {
  char* line = nullptr;
  while (oapiReadScenario_nextline(scn, line)) {
    if (crew.LoadCrewRecord(line) != 1) ParseScenarioLineEx(line, status);
  }
}
