// The base's eight camera views.
#pragma once

#include <cstdint>

#include "hostapi.h"
#include "layout/base_layout.h"

namespace qor {

class Camera {
 public:
  static constexpr int kViewCount = layout::kCameraViewCount;

  // The name the HUD shows for view n (0..7), or null for any other n.
  static const char* ViewName(int view);
  // The offset of view n (0..7); view 0's for any other n.
  static VECTOR3 ViewOffset(int view);

  // Which view is on.
  int View() const { return view_; }
  // Key V: the next view in the ring 0..7, applied to the vessel.
  void Next(VESSEL& base);

 private:
  int32_t view_ = 0;
};

}  // namespace qor
