// A picture of the base from above, as an SVG drawing: the pads with their
// doors, hatch and lift, the lit beacon, the airlocks, the main door, the
// vessels near the base and, at the edge, a marker for each vessel beyond
// it; a legend names every kind of thing drawn.
#pragma once

#include <string>

#include "view.h"

namespace qorsim {

// The drawing of one look at the base. The root element carries width and
// height in pixels and a viewBox in metres of the base's frame, x to the
// right and z up the picture (picture y = -z), so a point (x, z) of the base
// lies at ((x - minX) * width / spanX, (-z - minY) * height / spanY). Each
// shape carries its kind as its class ("hatch", "beyond", ...); the legend
// is the group "legend", one group with data-kind="KIND" a row.
std::string PictureSvg(const BaseView& view);

// Writes PictureSvg of the base as it is now; false with a message on failure.
bool WritePicture(const std::string& path, const BaseView& view, std::string* error);

}  // namespace qorsim
