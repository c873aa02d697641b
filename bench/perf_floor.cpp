// The measuring vessel "PerfFloor": a vessel whose per-frame step makes host
// calls and nothing else, so that the base's own work per frame can be told
// apart from what the host calls cost. Three floors, chosen by a key while it
// has the focus:
//   R  the calls of the base's step at rest, with constants: ground contact,
//      horizon airspeed, own handle and focus, the debug line written with a
//      text as long as the base's, five attachment moves
//   S  the arrival scan's four calls for each vessel that is not a crew
//      vessel (count, by index, interface, class name), and nothing more
//   C  the scan past crew vessels outside every airlock: the four, then the
//      crew vessel's attachments, both its names, its data point and its
//      place in our frame; our own place once a scan
#include <cstring>

#include "hostapi.h"

namespace {

constexpr int kPoints = 5;
const VECTOR3 kPoint[kPoints] = {
    {0, -21.143, 5}, {10, -21.143, 5}, {20, -21.143, 5}, {30, -21.143, 5}, {40, -21.143, 5}};
const VECTOR3 kDirection = {0, 1, 0};
const VECTOR3 kRotation = {0, 0, 1};
// The message the base shows at rest in the measured worlds.
const char kMessage[] =
    "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock ESC=eject S=get "
    "ship info 9/0 switch airlocks";

class PerfFloor final : public VESSEL2 {
 public:
  PerfFloor(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {}

  void clbkSetClassCaps(FILEHANDLE cfg) override {
    for (int i = 0; i < kPoints; ++i)
      handles_[i] = CreateAttachment(false, kPoint[i], kDirection, kRotation, "F", false);
  }

  void clbkPostCreation() override { self_ = GetHandle(); }

  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
    if (!down) return 0;
    if (key == OAPI_KEY_R) mode_ = Mode::Rest;
    if (key == OAPI_KEY_S) mode_ = Mode::Scan;
    if (key == OAPI_KEY_C) mode_ = Mode::CrewScan;
    return 1;
  }

  void clbkPostStep(double simt, double simdt, double mjd) override {
    switch (mode_) {
      case Mode::Rest:
        RestCalls();
        break;
      case Mode::Scan:
        ScanCalls();
        break;
      case Mode::CrewScan:
        CrewScanCalls();
        break;
    }
  }

 private:
  enum class Mode { Rest, Scan, CrewScan };

  void RestCalls() {
    VECTOR3 airspeed;
    GroundContact();
    GetHorizonAirspeedVector(airspeed);
    // The base writes the line only with the focus; the floor is measured
    // without it, and writes it all the same.
    seen_ += GetHandle() == oapiGetFocusObject() ? 1u : 0u;
    std::memcpy(oapiDebugString(), kMessage, sizeof kMessage);
    for (int i = 0; i < kPoints; ++i)
      SetAttachmentParams(handles_[i], kPoint[i], kDirection, kRotation);
  }

  void ScanCalls() {
    for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
      OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
      if (h == nullptr || h == self_) continue;
      VESSEL* v = oapiGetVesselInterface(h);
      if (v == nullptr) continue;
      const char* className = v->GetClassNameA();
      seen_ += className != nullptr && className[0] == 'U' ? 1u : 0u;
    }
  }

  void CrewScanCalls() {
    VECTOR3 ownGlobal, ownLocal;
    oapiGetGlobalPos(self_, &ownGlobal);
    Global2Local(ownGlobal, ownLocal);
    for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
      OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
      if (h == nullptr || h == self_) continue;
      VESSEL* v = oapiGetVesselInterface(h);
      if (v == nullptr) continue;
      const char* className = v->GetClassNameA();
      if (className == nullptr || className[0] != 'U') continue;
      const DWORD children = v->AttachmentCount(true);
      char objectName[96];
      oapiGetObjectName(h, objectName, sizeof objectName);
      ATTACHMENTHANDLE data = v->GetAttachmentHandle(true, children - 1);
      v->GetAttachmentId(data);
      const char* name = v->GetName();
      VECTOR3 member, dir, rot, global, local;
      v->GetAttachmentParams(data, member, dir, rot);
      oapiGetGlobalPos(h, &global);
      Global2Local(global, local);
      seen_ += name[0] + objectName[0] + (local.x - ownLocal.x < 0 ? 1u : 0u);
    }
  }

  Mode mode_ = Mode::Rest;
  unsigned long seen_ = 0;  // what the calls gave, so that each result is used
  OBJHANDLE self_ = nullptr;
  ATTACHMENTHANDLE handles_[kPoints] = {};
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return TRUE; }

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new PerfFloor(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<PerfFloor*>(vessel); }

DLLCLBK int GetModuleVersion() { return 20060425; }
