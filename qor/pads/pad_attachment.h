// Holding visiting vessels on the five landing pads, and moving the pad
// points with the lifts.
#pragma once

class QOR;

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
