// Write access to a base's pad state, for the pads' own files (attachment,
// beacons, status display) and no others.
#pragma once

#include "pads/pad_attachment.h"

struct PadWriter {
  static int32_t& SelectedPad(PadState& p) { return p.selectedPadIndex_; }
  static double BaseHeight(const PadState& p, int pad) { return p.padBaseHeights_[pad]; }
  static double LiftTravel(const PadState& p) { return p.liftTravel_; }
  static double AttachRange(const PadState& p) { return p.attachRange_; }
  static ATTACHMENTHANDLE* Attachments(PadState& p) { return p.padAttachments_; }
  static BEACONLIGHTSPEC* Beacons(PadState& p) { return p.beacons_; }
  static VECTOR3* Points(PadState& p) { return p.padPoints_; }
  static VECTOR3* BeaconPositions(PadState& p) { return p.beaconPositions_; }
  static int32_t& BeaconCounter(PadState& p) { return p.beaconCounter_; }
  static TEXTMETRICA& HudTextMetrics(PadState& p) { return p.hudTextMetrics_; }
};
