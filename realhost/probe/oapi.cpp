// The host's free functions, as the probe host gives them.
#include <cstdio>
#include <cstring>

#include "host_state.h"

namespace {

// Answers the module's calls to the host. Functions given a vessel handle look it up with
// probe::Find and, when it is unknown, note their own name as a bad handle and give up without
// touching it. Vessels, focus and clock live in the probe namespace's world, while the debug line,
// the mesh names and the random state are kept here. The scenario functions work on a reader or
// writer that the caller owns and passes as the file handle.
char debugString[256];

struct MeshRecord {
  char name[kNameSize];
};
MeshRecord meshes[kMaxMeshes];
int meshCount = 0;

unsigned randomState = 12345u;

// Lines of a vessel block have the item first; leading blanks are the
// layout of the file, not part of the line.
const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

}  // namespace

namespace probe {

int MeshLoads() { return meshCount; }

const char* MeshName(MESHHANDLE mesh) {
  for (int i = 0; i < meshCount; ++i) {
    // A mesh handle is the address of its entry; entries are never moved or removed, so it stays
    // valid for the whole run.
    if (mesh == &meshes[i]) return meshes[i].name;
  }
  NoteBadHandle("mesh");
  return nullptr;
}

}  // namespace probe

void InitLib(HINSTANCE hModule) { probe::NoteInitLib(hModule); }

DWORD oapiGetVesselCount() { return static_cast<DWORD>(probe::VesselCount()); }

OBJHANDLE oapiGetVesselByIndex(int index) { return probe::VesselAt(index); }

VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) {
  Vessel* v = probe::Find(hVessel);
  if (v == nullptr) {
    probe::NoteBadHandle("oapiGetVesselInterface");
    return nullptr;
  }
  // Still null while ovcInit runs, because MakeModuleVessel stores the interface only after that
  // call returns.
  return v->iface;
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) {
  Vessel* v = probe::Find(hObj);
  if (v == nullptr || pos == nullptr) {
    probe::NoteBadHandle("oapiGetGlobalPos");
    return;
  }
  *pos = v->pos;
}

void oapiGetObjectName(OBJHANDLE hObj, char* name, int n) {
  Vessel* v = probe::Find(hObj);
  if (v == nullptr || name == nullptr || n <= 0) {
    probe::NoteBadHandle("oapiGetObjectName");
    return;
  }
  std::snprintf(name, static_cast<size_t>(n), "%s", v->name);
}

OBJHANDLE oapiCreateVessel(const char* name, const char* classname, const VESSELSTATUS& status) {
  // Names must be unique, since FindByName returns the first match; a duplicate is refused without
  // counting as a bad handle.
  if (name == nullptr || classname == nullptr || probe::FindByName(name) != nullptr) return nullptr;
  Vessel* v = probe::NewRecord(name, classname, status.rpos);
  if (v == nullptr) return nullptr;
  v->vel = status.rvel;
  v->angularVel = status.vrot;
  v->landed = status.status == 1;
  v->iface = new VESSEL(v, 1);
  v->plain = true;
  // The crew add-on's vessel: it takes its member from the exchange record
  // and carries the member's numbers on its last point to a parent.
  if (std::strncmp(classname, "UMmu", 4) == 0) {
    // Read before the second point is made, whose position carries the numbers: age 27, pulse 67
    // and weight 55 become (27, 67, 55). If the record could not be read, they are all 0.
    probe::ReadCrewExchange(v);
    v->iface->CreateAttachment(true, _V(0, 0, 0), _V(0, 1, 0), _V(0, 0, 1), "UMMU", false);
    v->iface->CreateAttachment(true, _V(v->exchangeAge, v->exchangePulse, v->exchangeWeight),
                               _V(0, 1, 0), _V(0, 0, 1), "U-Mm", false);
  }
  return v;
}

// The second handle is ignored, so deleting the focused vessel leaves the focus empty instead of
// passing it on.
bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE) {
  Vessel* v = probe::Find(hVessel);
  if (v == nullptr) {
    probe::NoteBadHandle("oapiDeleteVessel");
    return false;
  }
  probe::DeleteRecord(v);
  return true;
}

double oapiGetEmptyMass(OBJHANDLE hVessel) {
  Vessel* v = probe::Find(hVessel);
  if (v == nullptr) {
    probe::NoteBadHandle("oapiGetEmptyMass");
    return 0.0;
  }
  return v->emptyMass;
}

void oapiSetEmptyMass(OBJHANDLE hVessel, double mass) {
  Vessel* v = probe::Find(hVessel);
  if (v == nullptr) {
    probe::NoteBadHandle("oapiSetEmptyMass");
    return;
  }
  v->emptyMass = mass;
}

OBJHANDLE oapiGetFocusObject() { return probe::FocusVessel(); }

OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel) {
  Vessel* v = probe::Find(hVessel);
  if (v == nullptr) {
    probe::NoteBadHandle("oapiSetFocusObject");
    return nullptr;
  }
  // Returns the vessel that had the focus before, which is null if there was none.
  return probe::SetFocusVessel(v);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"  // const for x86_64, as its SDK
QOR_RETURNED_HANDLE MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
  if (fname == nullptr) return nullptr;
  for (int i = 0; i < meshCount; ++i) {
    // A name already loaded gives the same handle again and does not raise the count that
    // MeshLoads reports.
    if (std::strcmp(meshes[i].name, fname) == 0) return &meshes[i];
  }
  if (meshCount == kMaxMeshes) return nullptr;
  std::snprintf(meshes[meshCount].name, sizeof meshes[meshCount].name, "%s", fname);
  return &meshes[meshCount++];
}
#pragma GCC diagnostic pop

bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
  ScenarioReader* reader = static_cast<ScenarioReader*>(scn);
  if (reader == nullptr || reader->next == nullptr || *reader->next == '\0') return false;
  const char* start = SkipBlanks(reader->next);
  const char* end = start;
  while (*end != '\0' && *end != '\n' && *end != '\r') ++end;
  // Stepping over every line-end character in a row handles both \n and \r\n, and skips empty
  // lines.
  reader->next = end;
  while (*reader->next == '\r' || *reader->next == '\n') ++reader->next;
  size_t length = static_cast<size_t>(end - start);
  // A longer line is cut to 255 characters; the rest of it is dropped, not returned as the next
  // line.
  if (length >= sizeof reader->line) length = sizeof reader->line - 1;
  std::memcpy(reader->line, start, length);
  reader->line[length] = '\0';
  // The block ends at its END line.
  if (std::strcmp(reader->line, "END") == 0) {
    // With next null, further calls also return false, even if text follows END.
    reader->next = nullptr;
    return false;
  }
  // Points into the reader, so the text lasts only until the next call.
  line = reader->line;
  return true;
}

void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string) {
  ScenarioWriter* writer = static_cast<ScenarioWriter*>(scn);
  if (writer == nullptr || item == nullptr || string == nullptr) return;
  const size_t room = sizeof writer->text - writer->length;
  const int n = std::snprintf(writer->text + writer->length, room, "  %s %s\n", item, string);
  // snprintf returns the length it wanted, so n equal to room already means the ending zero
  // displaced a character. Setting length to 2047 leaves room for 1 byte, so later writes fail as
  // well.
  if (n < 0 || static_cast<size_t>(n) >= room) {
    writer->overflow = true;
    writer->length = sizeof writer->text - 1;
    return;
  }
  writer->length += static_cast<size_t>(n);
}

char* oapiDebugString() { return debugString; }

double oapiGetSimStep() { return probe::TheClock().simdt; }

// A fixed sequence, so that every run of the probe is the same.
double oapiRand() {
  // Unsigned arithmetic wraps at 32 bits. The first call gives state 3554416254, whose bits 8 to
  // 23 are 56342, hence about 0.8597; the result is always below 1.
  randomState = randomState * 1103515245u + 12345u;
  return static_cast<double>((randomState >> 8) & 0xFFFFu) / 65536.0;
}

// "Mmm dd yyyy", as the compiler's __DATE__ writes it, to yyyymmdd.
int Date2Int(char* date) {
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (date == nullptr || std::strlen(date) != 11) return 0;
  int month = 0;
  for (int i = 0; i < 12; ++i) {
    // For "Apr" the match is at i = 3, offset 9, which gives month 4.
    if (std::strncmp(date, months + 3 * i, 3) == 0) month = i + 1;
  }
  int day = 0, year = 0;
  // A one-digit day is padded with a second blank; the length stays 11 and %d skips the blank.
  if (month == 0 || std::sscanf(date + 4, "%d %d", &day, &year) != 2) return 0;
  // "Apr 25 2006" gives 20060000 + 400 + 25 = 20060425.
  return year * 10000 + month * 100 + day;
}
