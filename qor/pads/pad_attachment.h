// Holding visiting vessels on the five landing pads, and moving the pad
// points with the lifts.
#pragma once

#include <cstdint>

#include "hostapi.h"

class QOR;

constexpr int kPadCount = 5;
constexpr int kBeaconCount = 7;

// The pads of one base: the selected pad, the pad attachments and points,
// the beacons (five on the pads, two never lit) and the HUD's font. Only the
// pads' own files write it (pads/pad_writer.h); everyone may read it.
class PadState {
 public:
  PadState();
  int SelectedPad() const { return selectedPadIndex_; }
  ATTACHMENTHANDLE Attachment(int pad) const { return padAttachments_[pad]; }
  const BEACONLIGHTSPEC& Beacon(int i) const { return beacons_[i]; }

 private:
  friend struct PadWriter;
  int32_t selectedPadIndex_ = 0;
  double padBaseHeights_[kPadCount];
  double liftTravel_ = 17.281;
  double attachRange_ = 100.0;
  ATTACHMENTHANDLE padAttachments_[kPadCount] = {};
  BEACONLIGHTSPEC beacons_[kBeaconCount] = {};
  VECTOR3 padPoints_[kPadCount] = {};
  // Pad beacons 1 to 5, then the position storage of beacons 6 and 7.
  VECTOR3 beaconPositions_[kBeaconCount] = {};
  int32_t beaconCounter_ = 0;
  TEXTMETRICA hudTextMetrics_ = {};
};

// The selected pad, 0-based.
int SelectedPad(const QOR& base);

// Class set-up: the seven beacons, registered with the host, pad 1's lit.
void RegisterBeacons(QOR& base);
// Key W: the next pad in the ring, and only its beacon lit.
void SelectNextPad(QOR& base);

// Class set-up: the five parent-side pad attachments "1" to "5".
void CreatePadAttachments(QOR& base);
// Class set-up: the pad points at their start values, and the pad beacons on them.
void ResetPadPoints(QOR& base);

// Key K: holds the first vessel found with a to-parent point in range of the
// selected pad, if that point's id is one a pad accepts.
void AttachToSelectedPad(QOR& base);
// Key J: lets go of whatever the selected pad holds.
void ReleaseSelectedPad(QOR& base);
// Every frame: each pad point to its lift's height, and the beacons with them.
void UpdatePadPoints(QOR& base);
