#include "cameras/camera_views.h"

#include "module/qor.h"

namespace {

struct CameraViewRow {
  const char* name;  // as the HUD draws it, trailing space included
  VECTOR3 offset;
  VECTOR3 direction;
};

// Views 1 to 5 stand over pads 1 to 5; view 6 over a pad site without a pad.
const CameraViewRow kViews[kCameraViewCount] = {
    {"External ", {15, 150, 42}, {0, 0, 1}},       {"Pad#1 ", {-11.08, -12, 578.06}, {0, 0, 1}},
    {"Pad#2 ", {-683.81, -12, 69.81}, {1, 0, 0}},  {"Pad#3", {-678.7, -12, -280.51}, {1, 0, 0}},
    {"Pad#4 ", {157.03, -12, -619.5}, {-1, 0, 0}}, {"Pad#5 ", {781.51, -12, 28.08}, {-1, 0, 0}},
    {"Pad#6", {-15, -12, 845}, {1, 0, 0}},         {"Cargo Bay ", {-10, -15, 727}, {0, 0, 1}},
};

bool ValidView(int view) { return view >= 0 && view < kCameraViewCount; }

}  // namespace

const char* CameraViewName(int view) { return ValidView(view) ? kViews[view].name : nullptr; }

VECTOR3 CameraViewOffset(int view) { return kViews[ValidView(view) ? view : 0].offset; }

void ApplyCameraView(QOR& base, int view) {
  if (!ValidView(view)) return;
  base.SetCameraDefaultDirection(kViews[view].direction);
  base.SetCameraOffset(kViews[view].offset);
}

void NextCameraView(QOR& base) {
  int32_t& view = base.camera.viewIndex_;
  view = view + 1;
  if (view > kCameraViewCount - 1) view = 0;
  ApplyCameraView(base, view);
}
