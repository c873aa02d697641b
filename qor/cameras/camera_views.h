// The base's eight camera views.
#pragma once

#include "hostapi.h"

class QOR;

// The name the HUD shows for view n (0..7), or null for any other n.
const char* CameraViewName(int view);
// The offset of view n (0..7); view 0's for any other n.
VECTOR3 CameraViewOffset(int view);
// Sets the default direction and then the offset of view n; other n: nothing.
void ApplyCameraView(QOR& base, int view);
// Key V: the next view in the ring 0..7, applied.
void NextCameraView(QOR& base);
