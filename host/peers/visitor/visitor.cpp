// The visiting ship "Visitor". Its scenario block gives it, in line order:
//   ATTACH ID X Y Z                      a point by which it hangs on a parent,
//                                        at (X, Y, Z), facing down
//   CREWLOCK DOOR XMIN XMAX YMIN YMAX ZMIN ZMAX SEATS
//                                        a crew airlock "UMmu", published in
//                                        the crew protocol's layout
// Every other line is the host's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hostapi.h"

namespace {

constexpr int kMaxPoints = 16;
constexpr int kLineSize = 256;

// Shortest text that reads back as the same double.
void FormatNumber(double d, char* buf, size_t size) {
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, size, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) return;
  }
}

bool KeyIs(const char* line, const char* key) {
  const size_t n = std::strlen(key);
  return std::strncmp(line, key, n) == 0 && (line[n] == ' ' || line[n] == '\t');
}

// Reads exactly `count` numbers after the key; nothing else may follow.
bool ReadNumbers(const char* text, double* out, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    out[i] = std::strtod(p, &end);
    if (end == p || !std::isfinite(out[i])) return false;
    p = end;
  }
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

class Visitor : public VESSEL2 {
 public:
  Visitor(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {}

  void clbkSetClassCaps(FILEHANDLE) override {
    SetSize(20.0);
    SetEmptyMass(10000.0);
  }

  void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
      if (KeyIs(line, "ATTACH") && ReadAttach(line + 6)) continue;
      if (KeyIs(line, "CREWLOCK") && ReadCrewLock(line + 8)) continue;
      ParseScenarioLineEx(line, status);
    }
  }

  void clbkSaveState(FILEHANDLE scn) override {
    SaveDefaultState(scn);
    char value[kLineSize];
    for (int i = 0; i < pointCount_; ++i) {
      VECTOR3 pos, dir, rot;
      GetAttachmentParams(points_[i], pos, dir, rot);
      char x[32], y[32], z[32];
      FormatNumber(pos.x, x, sizeof(x));
      FormatNumber(pos.y, y, sizeof(y));
      FormatNumber(pos.z, z, sizeof(z));
      std::snprintf(value, sizeof(value), "%s %s %s %s", GetAttachmentId(points_[i]), x, y, z);
      oapiWriteScenario_string(scn, "ATTACH", value);
    }
    for (int i = 0; i < crewLockCount_; ++i) {
      VECTOR3 pos, dir, rot;
      GetAttachmentParams(crewLocks_[i], pos, dir, rot);
      const double v[8] = {rot.x, pos.x, pos.y, pos.z, dir.x, dir.y, dir.z, rot.z};
      char n[8][32];
      for (int k = 0; k < 8; ++k) FormatNumber(v[k], n[k], sizeof(n[k]));
      std::snprintf(value, sizeof(value), "%s %s %s %s %s %s %s %s", n[0], n[1], n[2], n[3], n[4],
                    n[5], n[6], n[7]);
      oapiWriteScenario_string(scn, "CREWLOCK", value);
    }
  }

 private:
  bool ReadAttach(const char* text) {
    if (pointCount_ >= kMaxPoints) return false;
    while (*text == ' ' || *text == '\t') ++text;
    char id[64];
    int used = 0;
    if (std::sscanf(text, "%63s%n", id, &used) != 1) return false;
    double p[3];
    if (!ReadNumbers(text + used, p, 3)) return false;
    points_[pointCount_++] =
        CreateAttachment(true, _V(p[0], p[1], p[2]), _V(0, -1, 0), _V(0, 0, 1), id, false);
    return true;
  }

  bool ReadCrewLock(const char* text) {
    if (crewLockCount_ >= kMaxPoints) return false;
    double v[8];
    if (!ReadNumbers(text, v, 8)) return false;
    crewLocks_[crewLockCount_++] = CreateAttachment(
        false, _V(v[1], v[2], v[3]), _V(v[4], v[5], v[6]), _V(v[0], 0, v[7]), "UMmu", false);
    return true;
  }

  ATTACHMENTHANDLE points_[kMaxPoints] = {};
  int pointCount_ = 0;
  ATTACHMENTHANDLE crewLocks_[kMaxPoints] = {};
  int crewLockCount_ = 0;
};

}  // namespace

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new Visitor(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<Visitor*>(vessel); }

DLLCLBK int GetModuleVersion() { return Date2Int("Apr 25 2006"); }

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) InitLib(instance);
  return TRUE;
}
