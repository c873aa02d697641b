// The block the base adds to the host's HUD: camera view, selected pad, and
// what stands on each pad.
#pragma once

#include "hostapi.h"
#include "pads/pads.h"

namespace qor {

void DrawHudBlock(const VESSEL& base, HDC dc, int cameraView, const Pads& pads);

}  // namespace qor
