// The five landing pads: which one is selected, holding visiting vessels on
// them, the pad points that ride the lifts, and the seven beacons.
#pragma once

#include <cstdint>

#include "hostapi.h"
#include "layout/base_layout.h"

namespace qor {

class Pads {
 public:
  static constexpr int kCount = layout::kPadCount;
  static constexpr int kBeaconCount = 7;  // one a pad, and two never lit

  Pads();
  Pads(const Pads&) = delete;  // the host holds pointers into it
  Pads& operator=(const Pads&) = delete;

  // Class set-up: the five parent-side attachments "1" to "5"; the seven
  // beacons, registered with the host, pad 1's lit; the pad points at their
  // start, with the pad beacons on them.
  void CreateAttachments(VESSEL& base);
  void RegisterBeacons(VESSEL& base);
  void ResetPoints();

  // The selected pad, 0-based.
  int Selected() const { return selected_; }
  // Key W: the next pad in the ring, and only its beacon lit.
  void SelectNext();
  // Key K: holds the first vessel found with a to-parent point in range of
  // the selected pad, if that point's id is one a pad accepts.
  void AttachToSelected(VESSEL& base);
  // Key J: lets go of whatever the selected pad holds.
  void ReleaseSelected(VESSEL& base);

  // After the mechanisms moved: each pad point, and its beacon with it, to
  // its lift's height.
  void FollowLifts(const double lifts[kCount]);
  // Every frame: the five pad points to the host.
  void PublishPoints(VESSEL& base) const {
    for (int i = 0; i < kCount; ++i)
      base.SetAttachmentParams(attachments_[i], points_[i], kPadDirection, kPadRotation);
  }

  ATTACHMENTHANDLE Attachment(int pad) const { return attachments_[pad]; }
  const BEACONLIGHTSPEC& Beacon(int i) const { return beacons_[i]; }

 private:
  // Every pad point faces up, its rotation along +z.
  static inline const VECTOR3 kPadDirection = {0, 1, 0};
  static inline const VECTOR3 kPadRotation = {0, 0, 1};

  int32_t selected_ = 0;
  double baseHeights_[kCount];
  double attachRange_ = 100.0;
  ATTACHMENTHANDLE attachments_[kCount] = {};
  BEACONLIGHTSPEC beacons_[kBeaconCount] = {};
  // The pad beacons shine from these: they move with the points.
  VECTOR3 points_[kCount] = {};
  VECTOR3 unlitBeaconPositions_[kBeaconCount - kCount] = {};  // beacons 6 and 7
};

}  // namespace qor
