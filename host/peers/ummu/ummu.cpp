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

class UMmuCrew final : public VESSEL2 {
 public:
  UMmuCrew(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {
    CopyText(mesh_, "UMmu\\UMMu", sizeof mesh_);
  }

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
      OfferDataWhenClear();
    }
  }

  void clbkPostStep(double simt, double simdt, double mjd) override { OfferDataWhenClear(); }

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

  void OfferDataWhenClear() {
    if (isTransfer_ || dataPoint_ != nullptr || InsideSomeCrewAirlock()) return;
    dataPoint_ =
        CreateAttachment(true, _V(age_, pulse_, weight_), _V(0, 0, 0), _V(0, 0, 0), "U-Mm", false);
  }

  bool InsideSomeCrewAirlock() const {
    OBJHANDLE self = GetHandle();
    VECTOR3 g;
    oapiGetGlobalPos(self, &g);
    for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
      OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
      if (h == nullptr || h == self) continue;
      VESSEL* v = oapiGetVesselInterface(h);
      if (v == nullptr) continue;
      VECTOR3 origin, own, vg;
      oapiGetGlobalPos(h, &vg);
      v->Global2Local(vg, origin);
      v->Global2Local(g, own);
      VECTOR3 p = _V(own.x - origin.x, own.y - origin.y, own.z - origin.z);
      DWORD n = v->AttachmentCount(false);
      for (DWORD k = 0; k < n; ++k) {
        ATTACHMENTHANDLE a = v->GetAttachmentHandle(false, k);
        const char* id = a != nullptr ? v->GetAttachmentId(a) : nullptr;
        if (id == nullptr || std::strcmp(id, "UMmu") != 0) continue;
        VECTOR3 pos, dir, rot;
        v->GetAttachmentParams(a, pos, dir, rot);
        if (p.x >= pos.x && p.x <= pos.y && p.y >= pos.z && p.y <= dir.x && p.z >= dir.y &&
            p.z <= dir.z) {
          return true;
        }
      }
    }
    return false;
  }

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
