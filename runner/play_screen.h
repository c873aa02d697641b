// What live play puts on the terminal, as pieces of text at rows and
// columns; the terminal library only draws them.
#pragma once

#include <string>
#include <vector>

#include "view.h"

namespace qorsim {

enum class Ink { Plain, Title, Heading, HudCamera, HudPads, Done, Moving, Dim, Alert };

struct ScreenText {
  int row = 0, col = 0;
  std::string text;
  Ink ink = Ink::Plain;
};

struct PlayStatus {
  std::string scenario;  // as the title shows it
  int speed = 1;         // time acceleration
  bool paused = false;
  std::string lastKey;  // what the last key did
};

// The screen for a terminal of rows x cols.
std::vector<ScreenText> ComposeScreen(const BaseView& view, const PlayStatus& status, int rows,
                                      int cols);

}  // namespace qorsim
