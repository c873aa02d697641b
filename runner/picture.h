// A picture of the base from above, as an SVG drawing: the pads with their
// doors, hatch and lift, the lit beacon, the airlocks, the main door and the
// vessels near the base.
#pragma once

#include <string>

#include "view.h"

namespace qorsim {

// The drawing of one look at the base. The root element carries width and
// height in pixels and a viewBox in metres of the base's frame, x to the
// right and z up the picture (picture y = -z), so a point (x, z) of the base
// lies at ((x - minX) * width / spanX, (-z - minY) * height / spanY).
std::string PictureSvg(const BaseView& view);

// Writes PictureSvg of the base as it is now; false with a message on failure.
bool WritePicture(const std::string& path, const BaseView& view, std::string* error);

}  // namespace qorsim
