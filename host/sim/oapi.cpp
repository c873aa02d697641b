// The host's oapi calls. Each counts against the vessel whose callback is
// running; a null or dead handle makes the call do nothing.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "internal.h"

using sim::CountCaller;
using sim::HostCall;

// A vessel marked for deletion still counts until FlushPending takes it out of order.
OAPIFUNC DWORD oapiGetVesselCount() {
  CountCaller(HostCall::oapiGetVesselCount);
  return static_cast<DWORD>(sim::H().order.size());
}

OAPIFUNC OBJHANDLE oapiGetVesselByIndex(int index) {
  CountCaller(HostCall::oapiGetVesselByIndex);
  const auto& order = sim::H().order;
  if (index < 0 || index >= static_cast<int>(order.size())) return nullptr;
  // The index is a position in order, so it shifts down when an earlier vessel leaves; the handle
  // does not change with it.
  return order[index];
}

OAPIFUNC VESSEL* oapiGetVesselInterface(OBJHANDLE hVessel) {
  CountCaller(HostCall::oapiGetVesselInterface);
  sim::Vessel* v = sim::AsVessel(hVessel);
  return v ? v->iface : nullptr;
}

// A handle that resolves to no object gives the zero vector, so the caller's variable is set
// either way. isBody decides which record type the cast may use.
OAPIFUNC void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3* pos) {
  CountCaller(HostCall::oapiGetGlobalPos);
  if (pos == nullptr) return;
  sim::Object* o = sim::AsObject(hObj);
  if (o == nullptr) {
    *pos = VECTOR3{};
  } else {
    *pos = o->isBody ? static_cast<sim::Body*>(o)->pos : static_cast<sim::Vessel*>(o)->pos;
  }
}

// Writes at most n bytes including the terminator: with n = 8, the name "Station1" has 8
// characters, so 7 are copied and the caller gets "Station". An unresolved handle gives an empty
// string.
OAPIFUNC void oapiGetObjectName(OBJHANDLE hObj, char* name, int n) {
  CountCaller(HostCall::oapiGetObjectName);
  if (name == nullptr || n <= 0) return;
  sim::Object* o = sim::AsObject(hObj);
  const std::string* own = nullptr;
  if (o != nullptr)
    own = o->isBody ? &static_cast<sim::Body*>(o)->name : &static_cast<sim::Vessel*>(o)->name;
  // Straight from the record: the scan and the HUD ask for names every time.
  const size_t len = own ? std::min(own->size(), static_cast<size_t>(n - 1)) : 0;
  if (len > 0) std::memcpy(name, own->data(), len);
  name[len] = '\0';
}

OAPIFUNC OBJHANDLE oapiCreateVessel(const char* name, const char* classname,
                                    const VESSELSTATUS& status) {
  CountCaller(HostCall::oapiCreateVessel);
  if (name == nullptr || classname == nullptr) return nullptr;
  // Deletions asked for by the callbacks below wait until the outermost BusyScope ends, so v is
  // not destroyed between the steps.
  sim::BusyScope busy;
  // Copied before module code runs: status refers to the caller's storage, which ovcInit or
  // clbkSetClassCaps could change before clbkSetStateEx reads it.
  const VESSELSTATUS initial = status;
  sim::Vessel* v = sim::MakeVessel(name, classname, nullptr);
  if (v == nullptr) return nullptr;
  {
    sim::CallbackScope scope(v);
    v->iface2->clbkSetClassCaps(nullptr);
  }
  // The callback before may have deleted the vessel; one that is leaving gets no further set-up
  // calls.
  if (!sim::Leaving(v)) {
    sim::CallbackScope scope(v);
    v->iface2->clbkSetStateEx(&initial);
  }
  if (!sim::Leaving(v)) {
    sim::CallbackScope scope(v);
    v->iface2->clbkPostCreation();
  }
  sim::VisualFor(v);
  return v->alive ? v : nullptr;
}

// Marks the vessel and queues it; ovcExit runs when the outermost BusyScope ends, which is before
// this returns if nothing else is busy. Deleting a vessel already marked gives true again. The
// alternative target takes the focus only if the deleted vessel had it and the target is still
// alive and not itself marked; otherwise the first unmarked vessel in the list does.
OAPIFUNC bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE hAlternativeCameraTarget) {
  CountCaller(HostCall::oapiDeleteVessel);
  return sim::DeleteVessel(sim::AsVessel(hVessel), sim::AsVessel(hAlternativeCameraTarget));
}

OAPIFUNC double oapiGetEmptyMass(OBJHANDLE hVessel) {
  CountCaller(HostCall::oapiGetEmptyMass);
  sim::Vessel* v = sim::AsVessel(hVessel);
  return v ? v->cold->caps.emptyMass : 0.0;
}

OAPIFUNC void oapiSetEmptyMass(OBJHANDLE hVessel, double mass) {
  CountCaller(HostCall::oapiSetEmptyMass);
  if (sim::Vessel* v = sim::AsVessel(hVessel)) v->cold->caps.emptyMass = mass;
}

OAPIFUNC OBJHANDLE oapiGetFocusObject() {
  CountCaller(HostCall::oapiGetFocusObject);
  return sim::H().focus;
}

OAPIFUNC OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel) {
  CountCaller(HostCall::oapiSetFocusObject);
  sim::Vessel* v = sim::AsVessel(hVessel);
  if (v == nullptr) return nullptr;
  sim::BusyScope busy;
  // Read first, because ChangeFocus overwrites the focus before it tells the old vessel and then
  // the new one. If the vessel already has the focus, no callback runs and its own handle is
  // returned.
  OBJHANDLE previous = sim::H().focus;
  sim::ChangeFocus(v);
  return previous;
}

// A 64-bit build returns it const, as its SDK does (see hostapi.h).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-qualifiers"
#endif
OAPIFUNC QOR_RETURNED_HANDLE MESHHANDLE oapiLoadMeshGlobal(const char* fname) {
  CountCaller(HostCall::oapiLoadMeshGlobal);
  if (fname == nullptr) return nullptr;
  auto& meshes = sim::H().meshes;
  // Indexing adds an empty slot for a new name, filled just below. A repeated name finds the
  // filled slot and gets the same handle, which the host's table owns.
  auto& slot = meshes[fname];
  if (!slot) {
    slot = std::make_unique<sim::MeshRecord>();
    slot->name = fname;
  }
  return slot.get();
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Hands out the host's own buffer, not a copy, so what a caller writes there is what the host
// holds.
OAPIFUNC char* oapiDebugString() {
  CountCaller(HostCall::oapiDebugString);
  return sim::H().debug;
}

OAPIFUNC double oapiGetSimStep() {
  CountCaller(HostCall::oapiGetSimStep);
  return sim::H().lastStep;
}

OAPIFUNC double oapiRand() {
  CountCaller(HostCall::oapiRand);
  // 53 random bits: uniform in [0, 1).
  return static_cast<double>(sim::H().rng() >> 11) * (1.0 / 9007199254740992.0);
}

// Turns "Jan 5 2020" into 2020 * 10000 + 1 * 100 + 5 = 20200105, so that later dates compare
// greater. Text that does not parse or is out of range gives 0, which no accepted date can
// produce.
OAPIFUNC int Date2Int(char* date) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  sim::NoteUnloadingCall();
  if (date == nullptr) return 0;
  char month[4] = {};
  int day = 0, year = 0, used = 0;
  // %3s fits month with its terminator, and %n is not counted in the result of 3. "June 5 2020"
  // fails: "Jun" is taken and %d then meets the "e". used marks where the year ended, and only
  // spaces or tabs may follow.
  if (std::sscanf(date, " %3s %d %d%n", month, &day, &year, &used) != 3) return 0;
  for (const char* p = date + used; *p != '\0'; ++p) {
    if (*p != ' ' && *p != '\t') return 0;
  }
  int mm = 0;
  for (int i = 0; i < 12; ++i) {
    if (std::strcmp(month, months[i]) == 0) mm = i + 1;
  }
  if (mm == 0 || day < 1 || day > 31 || year < 1 || year > 9999) return 0;
  return year * 10000 + mm * 100 + day;
}
