// The crew add-on's crew vessel, class "UMmu": one crew member outside a
// vessel. It takes its member from the exchange file written just before it
// was made, and offers the member's data to vessels that take crew on its
// last child-side attachment point "U-Mm" (position = age, pulse, weight).
//
// When it offers the data: a member who has just stepped out stands inside
// the airlock box of the vessel it left, and a vessel with its airlock open
// would take it straight back. So a walking crew vessel makes "U-Mm" its last
// child-side point only once it stands outside every crew airlock box it can
// see (the "UMmu" parent-side attachments of the other vessels: position =
// xmin, xmax, ymin; direction = ymax, zmin, zmax). Until then its last
// child-side point is "UMmuWait". Once offered, the data point stays.
//
// A transfer vessel ("UMmuT" + receiver) reads no file and adds no point
// after its creation: the sender gives it "U-Mm", which must stay last.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "../shared/plain_file.h"
#include "hostapi.h"

namespace {

constexpr int kRecordSize = 104;
constexpr int kTextSize = 40;

#if defined(_WIN32)
const char kExchangeFile[] = "config\\UMmutmp.cfg";
#else
const char kExchangeFile[] = "config/UMmutmp.cfg";
#endif

int32_t GetInt32(const unsigned char* p) {
  uint32_t u = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  return static_cast<int32_t>(u);
}

void CopyText(char* dst, const char* src, size_t size) {
  size_t n = 0;
  while (src != nullptr && n + 1 < size && src[n] != '\0') {
    dst[n] = src[n];
    ++n;
  }
  dst[n] = '\0';
}

bool StartsWith(const char* s, const char* prefix) {
  return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// The value after "KEY " on a scenario line, or null when the key differs.
const char* ValueOf(const char* line, const char* key) {
  size_t n = std::strlen(key);
  if (std::strncmp(line, key, n) != 0 || (line[n] != ' ' && line[n] != '\t')) return nullptr;
  const char* v = line + n;
  while (*v == ' ' || *v == '\t') ++v;
  return v;
}

// The host takes a scenario line's key and value as writable texts.
void WriteLine(FILEHANDLE scn, const char* key, const char* value) {
  char k[32];
  char v[128];
  CopyText(k, key, sizeof k);
  CopyText(v, value, sizeof v);
  oapiWriteScenario_string(scn, k, v);
}

// The vessels that carry a crew airlock (a parent-side point "UMmu"), shared
// by every crew vessel of the module: a world walk for each crew vessel that
// looks would make a world of them quadratic. The list holds for one period:
// the post-creations of one load or one host call, or the post-steps of one
// frame. Within a period the host only appends vessels (deleted ones leave at
// its end), so a grown list is read from where it was, and a changed one from
// the start. The carriers' points are read afresh at each look; a vessel that
// had no crew airlock when it was read is taken to have none for the rest of
// the period (vessels make theirs as they are made).
struct Carriers {
  uint64_t period = 1;  // bumped by every frame, and when a crew vessel leaves
  uint64_t readIn = 0;  // the period the list was read in
  // First read in a post-step: a list of post-creations serves no step, as
  // the host may have let other code run between them.
  bool readInStep = false;
  double lastStepTime = 0;
  DWORD count = 0;  // the host's vessel count, and its last vessel, when read
  OBJHANDLE last = nullptr;
  std::vector<OBJHANDLE> vessels;
};

Carriers& TheCarriers() {
  static Carriers carriers;
  return carriers;
}

bool IsAirlockPoint(const VESSEL& v, ATTACHMENTHANDLE a) {
  const char* id = a != nullptr ? v.GetAttachmentId(a) : nullptr;
  return id != nullptr && std::strcmp(id, "UMmu") == 0;
}

bool CarriesAirlock(const VESSEL& v) {
  const DWORD n = v.AttachmentCount(false);
  for (DWORD k = 0; k < n; ++k) {
    if (IsAirlockPoint(v, v.GetAttachmentHandle(false, k))) return true;
  }
  return false;
}

void ReadCarriers(Carriers& c, DWORD from, DWORD to) {
  for (DWORD i = from; i < to; ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    VESSEL* v = h != nullptr ? oapiGetVesselInterface(h) : nullptr;
    if (v != nullptr && CarriesAirlock(*v)) c.vessels.push_back(h);
  }
}

const std::vector<OBJHANDLE>& CurrentCarriers(bool inStep) {
  Carriers& c = TheCarriers();
  const DWORD count = oapiGetVesselCount();
  OBJHANDLE last = count > 0 ? oapiGetVesselByIndex(static_cast<int>(count - 1)) : nullptr;
  const bool current = c.readIn == c.period && (c.readInStep || !inStep);
  if (current && count == c.count && last == c.last) return c.vessels;
  // The last vessel read still stands where it stood: nothing before it has
  // left, and only the vessels after it are new.
  const bool grown = current && c.count > 0 && count > c.count &&
                     oapiGetVesselByIndex(static_cast<int>(c.count - 1)) == c.last;
  if (!grown) {
    c.vessels.clear();
    c.readInStep = inStep;
  }
  ReadCarriers(c, grown ? c.count : 0, count);
  c.readIn = c.period;
  c.count = count;
  c.last = last;
  return c.vessels;
}

// Whether the crew vessel at global position g stands in a crew airlock box
// of v (box in v's frame: position = xmin, xmax, ymin; direction = ymax,
// zmin, zmax).
bool InsideAirlockOf(const VESSEL& v, OBJHANDLE h, const VECTOR3& g) {
  VECTOR3 origin, own, vg;
  oapiGetGlobalPos(h, &vg);
  v.Global2Local(vg, origin);
  v.Global2Local(g, own);
  VECTOR3 p = _V(own.x - origin.x, own.y - origin.y, own.z - origin.z);
  const DWORD n = v.AttachmentCount(false);
  for (DWORD k = 0; k < n; ++k) {
    ATTACHMENTHANDLE a = v.GetAttachmentHandle(false, k);
    if (!IsAirlockPoint(v, a)) continue;
    VECTOR3 pos, dir, rot;
    v.GetAttachmentParams(a, pos, dir, rot);
    if (p.x >= pos.x && p.x <= pos.y && p.y >= pos.z && p.y <= dir.x && p.z >= dir.y &&
        p.z <= dir.z) {
      return true;
    }
  }
  return false;
}

class UMmuCrew final : public VESSEL2 {
 public:
  UMmuCrew(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {
    CopyText(mesh_, "UMmu\\UMMu", sizeof mesh_);
  }
  // A vessel that leaves may be a carrier, and its handle may come back as
  // another vessel's: the next look reads the list again.
  ~UMmuCrew() { ++TheCarriers().period; }

  void clbkSetClassCaps(FILEHANDLE cfg) override {
    SetSize(1.0);
    SetEmptyMass(100.0);
    isTransfer_ = StartsWith(GetName(), "UMmuT");
    // Where the member is held when carried by another vessel.
    CreateAttachment(true, _V(0, -0.9, 0), _V(0, -1, 0), _V(0, 0, 1), "UMmuCarry", false);
    if (!isTransfer_)
      CreateAttachment(true, _V(0, 0, 0), _V(0, 0, 0), _V(0, 0, 0), "UMmuWait", false);
  }

  void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
    loaded_ = true;
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
      const char* v = nullptr;
      if ((v = ValueOf(line, "CREWNAME")) != nullptr) {
        CopyText(name_, v, sizeof name_);
      } else if ((v = ValueOf(line, "CREWMESH")) != nullptr) {
        CopyText(mesh_, v, sizeof mesh_);
      } else if ((v = ValueOf(line, "AGE")) != nullptr) {
        age_ = std::atoi(v);
      } else if ((v = ValueOf(line, "PULSE")) != nullptr) {
        pulse_ = std::atoi(v);
      } else if ((v = ValueOf(line, "PARAMETER")) != nullptr) {
        parameter_ = std::atoi(v);
      } else if ((v = ValueOf(line, "WEIGHT")) != nullptr) {
        weight_ = std::atoi(v);
      } else if ((v = ValueOf(line, "EJECTED")) != nullptr) {
        ejected_ = std::atoi(v);
      } else if ((v = ValueOf(line, "DATAPOINT")) != nullptr) {
        double x = 0, y = 0, z = 0;
        if (std::sscanf(v, "%lf %lf %lf", &x, &y, &z) == 3) {
          savedPoint_ = _V(x, y, z);
          haveSavedPoint_ = true;
        }
      } else {
        ParseScenarioLineEx(line, status);
      }
    }
  }

  void clbkSaveState(FILEHANDLE scn) override {
    SaveDefaultState(scn);
    char buf[96];
    if (name_[0] != '\0') WriteLine(scn, "CREWNAME", name_);
    WriteLine(scn, "CREWMESH", mesh_);
    const struct {
      const char* key;
      int value;
    } numbers[] = {{"AGE", age_},
                   {"PULSE", pulse_},
                   {"PARAMETER", parameter_},
                   {"WEIGHT", weight_},
                   {"EJECTED", ejected_}};
    for (const auto& n : numbers) {
      std::snprintf(buf, sizeof buf, "%d", n.value);
      WriteLine(scn, n.key, buf);
    }
    DWORD count = AttachmentCount(true);
    ATTACHMENTHANDLE last = count > 0 ? GetAttachmentHandle(true, count - 1) : nullptr;
    const char* id = last != nullptr ? GetAttachmentId(last) : nullptr;
    if (id != nullptr && std::strcmp(id, "U-Mm") == 0) {
      VECTOR3 pos, dir, rot;
      GetAttachmentParams(last, pos, dir, rot);
      std::snprintf(buf, sizeof buf, "%.17g %.17g %.17g", pos.x, pos.y, pos.z);
      WriteLine(scn, "DATAPOINT", buf);
    }
  }

  void clbkPostCreation() override {
    if (!isTransfer_ && !loaded_) ReadExchangeFile();
    AddMesh(oapiLoadMeshGlobal(mesh_));
    if (haveSavedPoint_) {
      dataPoint_ = CreateAttachment(true, savedPoint_, _V(0, 0, 0), _V(0, 0, 0), "U-Mm", false);
    } else {
      OfferDataWhenClear(false);
    }
  }

  // Every frame starts with the pre-steps of all vessels: what the vessels
  // carried before may have changed since.
  void clbkPreStep(double, double, double) override { ++TheCarriers().period; }

  void clbkPostStep(double simt, double simdt, double mjd) override {
    if (isTransfer_ || dataPoint_ != nullptr) return;
    NoteStep(simt);
    OfferDataWhenClear(true);
  }

 private:
  // The member from the record the sender wrote; defaults for what is missing.
  void ReadExchangeFile() {
    unsigned char rec[kRecordSize];
    bool more = false;
    if (peerfile::Read(kExchangeFile, rec, sizeof rec, &more) != kRecordSize) return;
    char text[kTextSize + 1] = {};
    std::memcpy(text, rec, kTextSize);
    CopyText(name_, text, sizeof name_);
    std::memcpy(text, rec + kTextSize, kTextSize);
    CopyText(mesh_, text, sizeof mesh_);
    age_ = GetInt32(rec + 80);
    pulse_ = GetInt32(rec + 84);
    parameter_ = GetInt32(rec + 88);
    weight_ = GetInt32(rec + 92);
    ejected_ = GetInt32(rec + 100);
  }

  void OfferDataWhenClear(bool inStep) {
    if (isTransfer_ || dataPoint_ != nullptr || InsideSomeCrewAirlock(inStep)) return;
    dataPoint_ =
        CreateAttachment(true, _V(age_, pulse_, weight_), _V(0, 0, 0), _V(0, 0, 0), "U-Mm", false);
  }

  bool InsideSomeCrewAirlock(bool inStep) {
    OBJHANDLE self = GetHandle();
    VECTOR3 g;
    oapiGetGlobalPos(self, &g);
    for (OBJHANDLE h : CurrentCarriers(inStep)) {
      if (h == self) continue;
      VESSEL* v = oapiGetVesselInterface(h);
      if (v != nullptr && InsideAirlockOf(*v, h, g)) return true;
    }
    return false;
  }

  // A check in a post-step that this vessel already made in the same period
  // is a later frame, whatever its clock says.
  void NoteStep(double simt) {
    Carriers& c = TheCarriers();
    if (simt != c.lastStepTime || stepPeriod_ == c.period) {
      c.lastStepTime = simt;
      ++c.period;
    }
    stepPeriod_ = c.period;
  }

  uint64_t stepPeriod_ = 0;
  char name_[kTextSize] = {};
  char mesh_[kTextSize] = {};
  int age_ = 41;
  int pulse_ = 60;
  int parameter_ = 100;
  int weight_ = 60;
  int ejected_ = 0;
  bool isTransfer_ = false;
  bool loaded_ = false;
  bool haveSavedPoint_ = false;
  VECTOR3 savedPoint_ = {0, 0, 0};
  ATTACHMENTHANDLE dataPoint_ = nullptr;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return TRUE; }

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new (std::nothrow) UMmuCrew(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<UMmuCrew*>(vessel); }

DLLCLBK int GetModuleVersion() { return 20060425; }
