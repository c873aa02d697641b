// The block the base adds to the host's HUD: camera view, selected pad, and
// what stands on each pad.
#include <cstdio>
#include <cstring>

#include "cameras/camera_views.h"
#include "module/qor.h"
#include "pads/pad_writer.h"

namespace {

const COLORREF kCameraColour = RGB(255, 0, 0);
const COLORREF kPadColour = RGB(30, 144, 255);
const char* const kEmptyPad = "-----";
const char* const kPadLabels[kPadCount] = {"1: ", "2: ", "3: ", "4: ", "5: "};

// Fixed pixel offsets, whatever the font.
constexpr int kViewNameOffset = 100;
// Measured in pixels from the start of the row's label, not from its end.
constexpr int kVesselNameOffset = 14;
// Sets the pad rows slightly apart from the heading above them.
constexpr int kPadRowDrop = 3;

constexpr int kTextSize = 128;
constexpr int kNameSize = 100;

// TextOutA takes a character count and needs no terminator; the overload below counts up to one,
// so its text must be terminated.
void DrawHudText(HDC dc, int x, int y, const char* text, int length) {
  TextOutA(dc, x, y, text, length);
}

void DrawHudText(HDC dc, int x, int y, const char* text) {
  DrawHudText(dc, x, y, text, static_cast<int>(std::strlen(text)));
}

// snprintf gives the length it wanted; draw only what the buffer holds.
int FormattedLength(int wanted) {
  if (wanted < 0) return 0;
  // One byte of the buffer is the terminator: a wanted length of 200 draws 127 characters.
  return wanted < kTextSize ? wanted : kTextSize - 1;
}

}  // namespace

void QOR::clbkDrawHUD(int mode, const HUDPAINTSPEC* hps, HDC hDC) {
  VESSEL2::clbkDrawHUD(mode, hps, hDC);

  TEXTMETRICA& metrics = PadWriter::HudTextMetrics(pads);
  // Measured on each draw, because the row spacing depends on the font selected in this device
  // context.
  GetTextMetricsA(hDC, &metrics);
  const int h = metrics.tmHeight;
  const int w = metrics.tmAveCharWidth;
  const int view = camera.ViewIndex();
  char text[kTextSize];

  SetTextColor(hDC, kCameraColour);
  int length = std::snprintf(text, sizeof(text), "CAMERA: %d", view);
  DrawHudText(hDC, w, 9 * h, text, FormattedLength(length));
  const char* viewName = CameraViewName(view);
  // A view without a name shows its number alone.
  if (viewName != nullptr) DrawHudText(hDC, w + kViewNameOffset, 9 * h, viewName);

  SetTextColor(hDC, kPadColour);
  length = std::snprintf(text, sizeof(text), "Landing Pad Selected: %d", pads.SelectedPad() + 1);
  DrawHudText(hDC, w, 10 * h, text, FormattedLength(length));
  DrawHudText(hDC, w, 11 * h, "LANDING PAD STATUS");

  char name[kNameSize];
  for (int i = 0; i < kPadCount; ++i) {
    // With a 16 pixel font, pad 1 is at 12 * 16 + 3 = 195 and pad 5 at 259.
    const int y = (12 + i) * h + kPadRowDrop;
    DrawHudText(hDC, w, y, kPadLabels[i]);
    // Occupancy is asked of the host each time, so the display needs no record of its own.
    const OBJHANDLE held = GetAttachmentStatus(pads.Attachment(i));
    if (held == nullptr) {
      DrawHudText(hDC, w + kVesselNameOffset, y, kEmptyPad);
      continue;
    }
    name[0] = '\0';
    oapiGetObjectName(held, name, kNameSize);
    // DrawHudText runs strlen on the name, so a terminator inside the buffer is forced.
    name[kNameSize - 1] = '\0';
    DrawHudText(hDC, w + kVesselNameOffset, y, name);
  }
}
