// The base's eight camera views.
#pragma once

#include <cstdint>

#include "hostapi.h"

class QOR;

constexpr int kCameraViewCount = 8;

// The base's camera: which view is on. Only key V changes it.
class CameraState {
 public:
  int ViewIndex() const { return viewIndex_; }

 private:
  friend void NextCameraView(QOR& base);
  int32_t viewIndex_ = 0;
};

// The name the HUD shows for view n (0..7), or null for any other n.
const char* CameraViewName(int view);
// The offset of view n (0..7); view 0's for any other n.
VECTOR3 CameraViewOffset(int view);
// Sets the default direction and then the offset of view n; other n: nothing.
void ApplyCameraView(QOR& base, int view);
// Key V: the next view in the ring 0..7, applied.
void NextCameraView(QOR& base);
