/*
 * Draws a block of text on the head-up display: the camera view, the selected pad and a row for
 * each pad with the name of what is attached to it. Rows and the left margin scale with the
 * current font, while the offsets within a row are fixed pixels. The device context is left with
 * the pad colour as its text colour.
 */
#include "pads/hud_block.h"

#include <cstdio>
#include <cstring>

#include "cameras/camera_views.h"

namespace qor {

namespace {

const COLORREF kCameraColour = RGB(255, 0, 0);
const COLORREF kPadColour = RGB(30, 144, 255);
const char* const kEmptyPad = "-----";
const char* const kPadLabels[Pads::kCount] = {"1: ", "2: ", "3: ", "4: ", "5: "};

// Fixed pixel offsets, whatever the font.
constexpr int kViewNameOffset = 100;
constexpr int kVesselNameOffset = 14;
constexpr int kPadRowDrop = 3;

constexpr int kTextSize = 128;
constexpr int kNameSize = 100;

void DrawHudText(HDC dc, int x, int y, const char* text, int length) {
  TextOutA(dc, x, y, text, length);
}

void DrawHudText(HDC dc, int x, int y, const char* text) {
  DrawHudText(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// snprintf gives the length it wanted; draw only what the buffer holds.
int FormattedLength(int wanted) {
  if (wanted < 0) return 0;
  // A wanted length of 200 gives 127, the buffer less its terminator.
  return wanted < kTextSize ? wanted : kTextSize - 1;
}

}  // namespace

void DrawHudBlock(const VESSEL& base, HDC dc, int cameraView, const Pads& pads) {
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  const int h = metrics.tmHeight;
  const int w = metrics.tmAveCharWidth;
  char text[kTextSize];

  SetTextColor(dc, kCameraColour);
  int length = std::snprintf(text, sizeof(text), "CAMERA: %d", cameraView);
  DrawHudText(dc, w, 9 * h, text, FormattedLength(length));
  const char* viewName = Camera::ViewName(cameraView);
  // A view without a name shows its number alone.
  if (viewName != nullptr) DrawHudText(dc, w + kViewNameOffset, 9 * h, viewName);

  SetTextColor(dc, kPadColour);
  // Pads count from 0 in the code and from 1 on the display.
  length = std::snprintf(text, sizeof(text), "Landing Pad Selected: %d", pads.Selected() + 1);
  DrawHudText(dc, w, 10 * h, text, FormattedLength(length));
  DrawHudText(dc, w, 11 * h, "LANDING PAD STATUS");

  char name[kNameSize];
  for (int i = 0; i < Pads::kCount; ++i) {
    const int y = (12 + i) * h + kPadRowDrop;
    DrawHudText(dc, w, y, kPadLabels[i]);
    const OBJHANDLE held = base.GetAttachmentStatus(pads.Attachment(i));
    if (held == nullptr) {
      DrawHudText(dc, w + kVesselNameOffset, y, kEmptyPad);
      continue;
    }
    // Emptied so that the previous pad's name cannot show again if the call writes nothing. The
    // terminator set afterwards guarantees that strlen finds an end within the buffer.
    name[0] = '\0';
    oapiGetObjectName(held, name, kNameSize);
    name[kNameSize - 1] = '\0';
    DrawHudText(dc, w + kVesselNameOffset, y, name);
  }
}

}  // namespace qor
