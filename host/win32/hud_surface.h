// The HUD device context of the stand-in host: the font it draws with, the
// current text colour and every text put on it, in call order. The GDI
// stand-ins of gdi.cpp draw on it; the host reads it back after the draw.
#pragma once

#include <string>
#include <vector>

#include "win32.h"

struct HDC__ {
  struct Text {
    int x = 0;
    int y = 0;
    COLORREF color = 0;
    std::string text;  // exactly `length` bytes
    int length = 0;
  };
  int fontHeight = 16;
  int fontAveCharWidth = 7;
  COLORREF textColor = 0x00FFFFFF;
  std::vector<Text> texts;
};
