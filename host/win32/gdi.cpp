// GDI text output on the stand-in host's HUD surface (hud_surface.h).
#include <string>

#include "hud_surface.h"
#include "win32.h"

namespace {
constexpr COLORREF kInvalidColor = 0xFFFFFFFF;
}

extern "C" {

WIN32STUB_API BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  if (dc == nullptr || tm == nullptr) return FALSE;
  const LONG h = dc->fontHeight;
  const LONG w = dc->fontAveCharWidth;
  *tm = TEXTMETRICA{};
  tm->tmHeight = h;
  // With the default font height of 16, the integer divisions give a descent of 3 and an ascent of
  // 13. Taking the ascent as the rest keeps the two adding up to tmHeight whatever the rounding.
  tm->tmAscent = h - h / 5;
  tm->tmDescent = h / 5;
  tm->tmInternalLeading = h / 8;
  tm->tmExternalLeading = 0;
  tm->tmAveCharWidth = w;
  tm->tmMaxCharWidth = 2 * w;
  tm->tmWeight = 400;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  return TRUE;
}

WIN32STUB_API COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (dc == nullptr) return kInvalidColor;
  const COLORREF previous = dc->textColor;
  dc->textColor = color;
  return previous;
}

WIN32STUB_API BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
  if (dc == nullptr || text == nullptr || length < 0) return FALSE;
  HDC__::Text t;
  t.x = x;
  t.y = y;
  // The colour is copied into the record, so a later SetTextColor leaves text already put out as
  // it was.
  t.color = dc->textColor;
  // The length decides, not a terminator: the caller must have that many readable bytes, and a
  // zero byte among them is kept.
  t.text.assign(text, static_cast<size_t>(length));
  t.length = length;
  dc->texts.push_back(std::move(t));
  return TRUE;
}

}  // extern "C"
