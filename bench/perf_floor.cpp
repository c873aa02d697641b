// The measuring vessel "PerfFloor": a vessel whose per-frame step makes host
// calls and nothing else, so that the base's own work per frame can be told
// apart from what the host calls cost. Two floors, chosen by a key while it
// has the focus:
//   R  the calls of the base's step at rest (ground contact, horizon
//      airspeed, own handle, focus, debug line, five attachment moves)
//   S  the arrival scan's four calls for each vessel that is not a crew
//      vessel (count, by index, interface, class name), and nothing more
#include "hostapi.h"

namespace {

constexpr int kPoints = 5;

class PerfFloor final : public VESSEL2 {
 public:
  PerfFloor(OBJHANDLE hObj, int fmodel) : VESSEL2(hObj, fmodel) {}

  void clbkSetClassCaps(FILEHANDLE cfg) override {
    for (int i = 0; i < kPoints; ++i) {
      points_[i] = _V(10.0 * i, -21.143, 5.0);
      handles_[i] = CreateAttachment(false, points_[i], _V(0, 1, 0), _V(0, 0, 1), "F", false);
    }
  }

  void clbkPostCreation() override { self_ = GetHandle(); }

  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
    if (!down) return 0;
    if (key == OAPI_KEY_R) mode_ = Mode::Rest;
    if (key == OAPI_KEY_S) mode_ = Mode::Scan;
    return 1;
  }

  void clbkPostStep(double simt, double simdt, double mjd) override {
    if (mode_ == Mode::Rest) {
      RestCalls();
    } else {
      ScanCalls();
    }
  }

 private:
  enum class Mode { Rest, Scan };

  void RestCalls() {
    VECTOR3 airspeed = {0, 0, 0};
    seen_ += GroundContact() ? 1u : 0u;
    seen_ += GetHorizonAirspeedVector(airspeed) ? 1u : 0u;
    seen_ += GetHandle() == oapiGetFocusObject() ? 1u : 0u;
    seen_ += oapiDebugString() != nullptr ? 1u : 0u;
    for (int i = 0; i < kPoints; ++i)
      SetAttachmentParams(handles_[i], points_[i], _V(0, 1, 0), _V(0, 0, 1));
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

  Mode mode_ = Mode::Rest;
  unsigned long seen_ = 0;  // what the calls gave, so that each result is used
  OBJHANDLE self_ = nullptr;
  VECTOR3 points_[kPoints] = {};
  ATTACHMENTHANDLE handles_[kPoints] = {};
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) { return TRUE; }

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new PerfFloor(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<PerfFloor*>(vessel); }

DLLCLBK int GetModuleVersion() { return 20060425; }
