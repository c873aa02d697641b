/*
 * Steps a vessel's default camera through a table of views, and gives a view's name and offset by
 * number.
 */
#include "cameras/camera_views.h"

namespace qor {

namespace {

bool ValidView(int view) { return view >= 0 && view < Camera::kViewCount; }

VECTOR3 Vector(const layout::Point& p) { return _V(p.x, p.y, p.z); }

}  // namespace

const char* Camera::ViewName(int view) {
  return ValidView(view) ? layout::kCameraViews[view].name : nullptr;
}

VECTOR3 Camera::ViewOffset(int view) {
  return Vector(layout::kCameraViews[ValidView(view) ? view : 0].offset);
}

void Camera::Next(VESSEL& base) {
  view_ = view_ + 1;
  // From view 7 the step gives 8, which wraps to 0, so the index stays inside the table.
  if (view_ > kViewCount - 1) view_ = 0;
  base.SetCameraDefaultDirection(Vector(layout::kCameraViews[view_].direction));
  base.SetCameraOffset(Vector(layout::kCameraViews[view_].offset));
}

}  // namespace qor
