// The probe host's world and its bookkeeping.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "host_state.h"
#include "slots.h"

namespace {

// Keeps the vessels as heap records behind an array of pointers. A record's address is itself the
// handle the module holds, so Find checks a handle by comparing it with the array and never reads
// through it. What the module asks of the host is noted in variables here, which the checks read
// afterwards. SetFocusVessel is the one function that calls into a vessel's slots.
Vessel* vessels[kMaxVessels];
int vesselCount = 0;
Vessel* focus = nullptr;

int badHandles = 0;
char lastBadHandle[64];

probe::Clock clock = {0.0, 0.0, 51544.5};

char lastDefault[160];
const void* lastDefaultSelf = nullptr;
int defaultDrawHudCalls = 0;

HINSTANCE initLibInstance = nullptr;
int initLibCalls = 0;

int Int32At(const unsigned char* p) {
  // Low byte first: 1B 00 00 00 gives 27. The shifts are done unsigned, so a high top byte does
  // not overflow an int.
  return static_cast<int>(static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8) |
                          (static_cast<unsigned>(p[2]) << 16) |
                          (static_cast<unsigned>(p[3]) << 24));
}

}  // namespace

namespace probe {

int VesselCount() { return vesselCount; }

Vessel* VesselAt(int index) { return index >= 0 && index < vesselCount ? vessels[index] : nullptr; }

Vessel* Find(OBJHANDLE handle) {
  for (int i = 0; i < vesselCount; ++i) {
    if (vessels[i] == handle) return vessels[i];
  }
  return nullptr;
}

Vessel* FindByName(const char* name) {
  for (int i = 0; i < vesselCount; ++i) {
    if (std::strcmp(vessels[i]->name, name) == 0) return vessels[i];
  }
  return nullptr;
}

Vessel* NewRecord(const char* name, const char* className, const VECTOR3& pos) {
  if (vesselCount == kMaxVessels) return nullptr;
  // The parentheses zero the whole record: the counts start at 0 and callbacks stays null, which
  // Frame and SetFocusVessel take to mean there are no slots to call.
  Vessel* v = new (std::nothrow) Vessel();
  if (v == nullptr) return nullptr;
  std::snprintf(v->name, sizeof v->name, "%s", name);
  std::snprintf(v->className, sizeof v->className, "%s", className);
  v->pos = pos;
  v->rot = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
  vessels[vesselCount++] = v;
  return v;
}

void DeleteRecord(Vessel* v) {
  int at = -1;
  for (int i = 0; i < vesselCount; ++i) {
    if (vessels[i] == v) at = i;
  }
  if (at < 0) return;
  for (int i = at; i + 1 < vesselCount; ++i) vessels[i] = vessels[i + 1];
  --vesselCount;
  // Whatever it was attached to lets go of it.
  for (int i = 0; i < vesselCount; ++i) {
    for (int j = 0; j < vessels[i]->attachmentCount; ++j) {
      AttachmentRecord& a = vessels[i]->attachments[j];
      // partner points into the attachments of v, so these links must be cut before v is deleted.
      if (a.partner != nullptr && a.partner->owner == v) a.partner = nullptr;
    }
  }
  // The focus is dropped without a callback, leaving no vessel focused until the next
  // SetFocusVessel.
  if (focus == v) focus = nullptr;
  // Only a plain interface is the host's to delete; a module's object goes back through ovcExit.
  if (v->plain) delete v->iface;
  delete v;
}

void NoteBadHandle(const char* where) {
  ++badHandles;
  std::snprintf(lastBadHandle, sizeof lastBadHandle, "%s", where);
}

int BadHandleCount() { return badHandles; }
const char* LastBadHandle() { return lastBadHandle; }

Clock& TheClock() { return clock; }

void NoteDefault(const void* self, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(lastDefault, sizeof lastDefault, format, args);
  va_end(args);
  lastDefaultSelf = self;
}

const char* LastDefault() { return lastDefault; }
const void* LastDefaultSelf() { return lastDefaultSelf; }
int DefaultDrawHudCalls() { return defaultDrawHudCalls; }
void CountDefaultDrawHud() { ++defaultDrawHudCalls; }

HINSTANCE InitLibInstance() { return initLibInstance; }
int InitLibCalls() { return initLibCalls; }
void NoteInitLib(HINSTANCE instance) {
  initLibInstance = instance;
  ++initLibCalls;
}

Vessel* FocusVessel() { return focus; }

Vessel* SetFocusVessel(Vessel* v) {
  Vessel* old = focus;
  if (v == old) return old;
  // Set before the callbacks, so a vessel asking for the focus object inside one already gets the
  // new one.
  focus = v;
  // The one losing the focus hears first, then the one gaining it.
  if (old != nullptr && old->callbacks != nullptr) {
    CallSlot<void, bool, OBJHANDLE, OBJHANDLE>(old->callbacks, kFocusChanged, false, v, old);
  }
  if (v != nullptr && v->callbacks != nullptr) {
    CallSlot<void, bool, OBJHANDLE, OBJHANDLE>(v->callbacks, kFocusChanged, true, v, old);
  }
  return old;
}

void ReadCrewExchange(Vessel* crew) {
  std::FILE* f = std::fopen("config\\UMmutmp.cfg", "rb");
  if (f == nullptr) return;
  unsigned char record[104];
  const size_t got = std::fread(record, 1, sizeof record, f);
  std::fclose(f);
  // A short record is refused whole: exchangeRead stays false and the numbers keep their zeroes.
  if (got != sizeof record) return;
  std::memcpy(crew->exchangeName, record, sizeof crew->exchangeName);
  // The name field may fill all 40 bytes, so the last one is forced to end it.
  crew->exchangeName[sizeof crew->exchangeName - 1] = '\0';
  crew->exchangeAge = Int32At(record + 80);
  crew->exchangePulse = Int32At(record + 84);
  crew->exchangeWeight = Int32At(record + 92);
  crew->exchangeRead = true;
}

}  // namespace probe
