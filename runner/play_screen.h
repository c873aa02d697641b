// What live play puts on the terminal, as pieces of text at rows and
// columns; the terminal library only draws them. Nothing is cut silently:
// panels that do not all fit go on pages (PgDn, PgUp) named at the top,
// long texts wrap, a log shows how much of it is on the screen, and a text
// cut as a last resort ends in "...".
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

// Whose keys the keys line shows: those of the vessel with the focus.
enum class FocusKind { None, Base, Visitor, Crew, Other };

struct PlayStatus {
  std::string scenario;  // as the title shows it
  int speed = 1;         // time acceleration
  bool paused = false;
  std::string lastKey;  // what the last key did
  std::string focus;    // the vessel the keys go to
  FocusKind focusKind = FocusKind::None;
  int selectedMember = -1;  // index into the roster, -1 when none is known
  int page = 0;             // the page of panels, or of the help, asked for
  bool help = false;        // the help screen instead of the panels
  std::vector<std::string> helpLines;
  std::vector<std::string> log;  // the last messages and sound calls, oldest first
};

// A key, for the help screen and, where `brief` is set, the keys line.
struct PlayKey {
  const char* key;
  const char* brief;  // as the keys line shows it ("Tab focus"), or null
  const char* meaning;
};
extern const PlayKey kPlayKeys[];  // play's own
extern const int kPlayKeyCount;
extern const PlayKey kVisitorKeys[];  // the visiting ship's (its own code knows them)
extern const int kVisitorKeyCount;

// A sound add-on call as a person reads it: the base's waves by name.
std::string NamedSoundCall(const std::string& call);

struct PlayScreen {
  std::vector<ScreenText> texts;
  int pages = 1;  // of panels, or of the help
  int page = 0;   // the one shown: the one asked for, kept within the pages
};

// The screen for a terminal of rows x cols.
PlayScreen ComposeScreen(const BaseView& view, const PlayStatus& status, int rows, int cols);

}  // namespace qorsim
