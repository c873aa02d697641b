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
  std::string focus;    // the vessel the keys go to
  bool help = false;    // the help screen instead of the panels
  std::vector<std::string> helpLines;
  std::vector<std::string> log;  // the last messages and sound calls, oldest first
};

// The keys of play itself, for its help screen and its help line.
struct PlayKey {
  const char* key;
  const char* meaning;
};
extern const PlayKey kPlayKeys[];
extern const int kPlayKeyCount;

// A sound add-on call as a person reads it: the base's waves by name.
std::string NamedSoundCall(const std::string& call);

// The screen for a terminal of rows x cols.
std::vector<ScreenText> ComposeScreen(const BaseView& view, const PlayStatus& status, int rows,
                                      int cols);

}  // namespace qorsim
