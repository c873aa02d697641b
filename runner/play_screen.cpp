/*
 * Turns one look at the base and play's own state into a list of texts, each with a row, a column
 * and an ink, for a terminal of a given size; the drawing itself is left to the caller.
 * ComposeScreen settles the title, message and key rows first, because the rows they leave over
 * decide how high the panels may be. The panels are then built as rows, flowed down one to three
 * columns over as many pages as they need, and the asked page goes through a Screen, which clips
 * it. Nothing is remembered between calls: the page number comes in with PlayStatus and goes back,
 * brought into range, in PlayScreen, so the caller has to carry it. While the help shows, its
 * lines are paged instead of the panels.
 */
#include "play_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qorsim {

namespace {

constexpr int kLeftWidth = 44;         // the first column: a mechanism row is 44 wide
constexpr int kColumnGap = 2;          // blanks between two columns
constexpr int kMinColumn = 24;         // a second column narrower than this is of no use
constexpr int kThirdColumnFrom = 140;  // terminals this wide get a third column
constexpr int kMessageRows = 2;        // the message line wraps over this many rows at most
constexpr int kBarWidth = 10;
const char kCut[] = "...";          // ends a text that had to be cut
const char kSelectedMark[] = "* ";  // before the selected pad and crew member
// As wide as kSelectedMark, so that the rows stay in line whichever of them is selected.
const char kNotSelected[] = "  ";

std::string Fixed(double v, int decimals) {
  char buf[64];
  // snprintf rounds and writes at most 63 characters here, so a huge value is cut rather than
  // overrunning the buffer.
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Padded(std::string s, size_t width) {
  // Only lengthens: a text already wider than `width` comes back whole and would run into the next
  // cell of its row.
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

// At most `width` characters; a text cut to fit ends in "...".
std::string Fit(const std::string& s, int width) {
  if (width <= 0) return "";
  if (static_cast<int>(s.size()) <= width) return s;
  // With no room for a letter beside the sign, the text is cut bare. From 4 on the sign counts in
  // the width: a longer text at width 8 keeps 5 characters and "...".
  if (width <= 3) return s.substr(0, static_cast<size_t>(width));
  return s.substr(0, static_cast<size_t>(width - 3)) + kCut;
}

// The lines a text wraps into at `width`, broken at blanks where it can;
// the lines after the first are indented by `indent`.
std::vector<std::string> Wrapped(const std::string& text, int width, int indent) {
  std::vector<std::string> lines;
  width = std::max(width, 1);
  // At most half the width goes to the indent, so each line has room for at least one character
  // and the loop moves on.
  indent = std::max(0, std::min(indent, width / 2));
  size_t at = 0;
  // Runs at least once, so an empty text gives one empty line; RowLines and the callers that take
  // back() or resize rely on getting a line.
  do {
    const std::string lead(lines.empty() ? 0 : static_cast<size_t>(indent), ' ');
    const size_t room = static_cast<size_t>(width) - lead.size();
    size_t take = std::min(text.size() - at, room);
    if (at + take < text.size()) {
      // The search starts one past the room, so a word that ends exactly at the edge stays: "aaa
      // bbb" at width 3 finds the blank at 3 and takes "aaa". A blank at `at` itself is refused,
      // as it would take nothing; a word longer than the room is then broken at the edge.
      size_t blank = text.rfind(' ', at + take);
      if (blank != std::string::npos && blank > at) take = blank - at;
    }
    lines.push_back(lead + text.substr(at, take));
    at += take;
    while (at < text.size() && text[at] == ' ') ++at;
  } while (at < text.size());
  return lines;
}

// Gathers the texts of one screen and clips each to the terminal's size, so the code that lays
// things out may put rows and columns beyond it. The order of the calls is kept in the list.
class Screen {
 public:
  Screen(int rows, int cols) : rows_(rows), cols_(cols) {}
  // Adds a text; nothing past the last row, and a text that runs past the
  // last column is cut there with a sign.
  void Put(int row, int col, const std::string& text, Ink ink = Ink::Plain) {
    if (row < 0 || row >= rows_ || col >= cols_ || text.empty()) return;
    out_.push_back({row, col, Fit(text, cols_ - col), ink});
  }
  void Add(const std::vector<ScreenText>& texts) {
    for (const ScreenText& t : texts) Put(t.row, t.col, t.text, t.ink);
  }
  // Moves the list out, so it is the last call on a Screen.
  std::vector<ScreenText> Take() { return std::move(out_); }

 private:
  int rows_, cols_;
  std::vector<ScreenText> out_;
};

Ink MotionInk(Motion m) {
  switch (m) {
    case Motion::Open:
      return Ink::Done;
    case Motion::Opening:
    case Motion::Closing:
      return Ink::Moving;
    case Motion::Halted:
    case Motion::Unknown:
      return Ink::Alert;
    default:
      return Ink::Plain;
  }
}

// ------------------------------------------------------------------ panels

struct Cell {
  int col = 0;  // within the panel's column
  std::string text;
  Ink ink = Ink::Plain;
};
using Line = std::vector<Cell>;

// A row of a panel: cells at fixed places (a table row), or a text that
// wraps to the column's width.
struct Row {
  // When not empty, these are the row and `text` is not looked at; RowLines decides by that.
  Line cells;
  std::string text;
  Ink ink = Ink::Plain;
  int indent = 2;  // of the lines the text wraps onto
};

Row TextRow(const std::string& text, Ink ink = Ink::Plain, int indent = 2) {
  Row r;
  r.text = text;
  r.ink = ink;
  r.indent = indent;
  return r;
}

Row CellRow(Line cells) {
  Row r;
  r.cells = std::move(cells);
  return r;
}

// One titled block of the screen, still free of any position: Flow gives it a column and rows, and
// may split it over several.
struct Panel {
  std::string name;     // as a page's note names it: "VESSELS"
  std::string heading;  // "ROSTER (2 aboard)"
  Ink headingInk = Ink::Heading;
  std::vector<Row> rows;
  bool ownColumn = false;  // starts a column of its own where the page has one left
  bool tail = false;       // a log: where it does not all fit, its newest rows
};

Panel NewPanel(const std::string& name, const std::string& heading) {
  Panel p;
  p.name = name;
  p.heading = heading;
  return p;
}

std::vector<Line> RowLines(const Row& r, int width) {
  // A table row is one line whatever the width; its cells are cut only by Screen::Put, at the edge
  // of the terminal and not of the column.
  if (!r.cells.empty()) return {r.cells};
  std::vector<Line> out;
  for (const std::string& l : Wrapped(r.text, width, r.indent)) out.push_back({{0, l, r.ink}});
  return out;
}

// The last line of a text that could not be shown whole.
void MarkCut(Line* line, int width) {
  if (line->empty()) return;
  Cell& c = line->back();
  // Cells start within the column, so the room for this one is what lies right of its own start.
  // Where the sign does not fit behind the text, blanks make the text too long on purpose, so that
  // Fit cuts it and adds the sign: 9 letters in a room of 10 become 7 and "...".
  const int room = width - c.col;
  if (static_cast<int>(c.text.size()) + 3 <= room)
    c.text += kCut;
  else
    c.text = Fit(c.text + std::string(static_cast<size_t>(room), ' '), room);
}

Line HeadingLine(const std::string& heading, Ink ink, int width) {
  return {{0, Fit(heading, width), ink}};
}

std::vector<Line> PanelLines(const Panel& p, int width) {
  std::vector<Line> out{HeadingLine(p.heading, p.headingInk, width)};
  for (const Row& r : p.rows)
    for (Line& l : RowLines(r, width)) out.push_back(std::move(l));
  return out;
}

// A log in `room` rows: its newest rows that fit, the heading saying how
// many of how many those are.
std::vector<Line> TailLines(const Panel& p, int width, int room) {
  std::vector<std::vector<Line>> shown;  // newest first
  // The heading takes the first row. With a room of 6 and entries of 2 lines each, `used` goes 1,
  // 3, 5; a third entry would make 7, so two show and the heading says "the last 2 of" the total.
  int used = 1;
  for (size_t i = p.rows.size(); i-- > 0;) {
    std::vector<Line> lines = RowLines(p.rows[i], width);
    if (used + static_cast<int>(lines.size()) > room) {
      // The newest entry alone is too tall: its first lines are shown with the cut sign instead of
      // an empty log. Older entries are not tried, since that would leave a gap in the order.
      if (shown.empty() && room > 1) {
        lines.resize(static_cast<size_t>(room - 1));
        MarkCut(&lines.back(), width);
        shown.push_back(lines);
      }
      break;
    }
    used += static_cast<int>(lines.size());
    shown.push_back(std::move(lines));
  }
  std::string heading = p.heading;
  if (shown.size() < p.rows.size())
    heading +=
        " (the last " + std::to_string(shown.size()) + " of " + std::to_string(p.rows.size()) + ")";
  std::vector<Line> out{HeadingLine(heading, p.headingInk, width)};
  // The entries were gathered newest first; going backwards puts the newest at the bottom.
  for (auto it = shown.rbegin(); it != shown.rend(); ++it)
    out.insert(out.end(), it->begin(), it->end());
  return out;
}

Panel Mechanisms(const BaseView& v) {
  Panel p = NewPanel("MECHANISMS", "MECHANISMS");
  for (const MechanismView& m : v.mechanisms)
    p.rows.push_back(CellRow({{0, Padded(m.what->name, 15), Ink::Plain},
                              {16, Padded(MotionName(m.motion), 8), MotionInk(m.motion)},
                              {25, Bar(m.position, kBarWidth), MotionInk(m.motion)}}));
  return p;
}

// '>' opening, '<' closing, '=' halted part way, ' ' at rest.
char MotionMark(Motion m) {
  switch (m) {
    case Motion::Opening:
      return '>';
    case Motion::Closing:
      return '<';
    case Motion::Halted:
    case Motion::Unknown:
      return '=';
    default:
      return ' ';
  }
}

std::string MiniBar(const MechanismView& m) {
  // The position is held to 0..1 and rounded down, so the fourth mark shows only when the travel
  // is complete; the 1e-9 keeps a value such as 0.75, come out a hair low, at 3 marks. With the
  // motion mark and brackets the result is 7 characters wide: a halted 0.5 gives "=[##--]".
  int filled = static_cast<int>(std::floor(std::min(1.0, std::max(0.0, m.position)) * 4 + 1e-9));
  return std::string(1, MotionMark(m.motion)) + "[" +
         std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(4 - filled), '-') + "]";
}

// Every mechanism in eight rows, for a short terminal.
Panel MechanismsCompact(const BaseView& v) {
  Panel p = NewPanel("MECHANISMS", "MECHANISMS  > opening  < closing  = halted");
  for (int pad = 0; pad < 5; ++pad) {
    Line line{{0, "pad " + std::to_string(pad + 1), Ink::Plain}};
    // The mechanisms are read by their place in the view: 0 to 4 the lifts, 5 to 9 the hatches, 10
    // to 14 the doors, each in the order of the pads, then from 15 the five airlock doors, and the
    // main door last. A change to that order has to be made here too.
    const MechanismView* cells[3] = {&v.mechanisms[10 + pad], &v.mechanisms[5 + pad],
                                     &v.mechanisms[pad]};
    const char* names[3] = {"doors", "hatch", "lift"};
    // Cells start at 7, 20 and 33. The widest, "doors" with its bar, is 12 characters and leaves
    // one blank; the last, "lift" with its bar, ends at 44, which just fills kLeftWidth.
    for (int c = 0; c < 3; ++c)
      line.push_back({7 + 13 * c, names[c] + MiniBar(*cells[c]), MotionInk(cells[c]->motion)});
    p.rows.push_back(CellRow(line));
  }
  // The pad airlock doors 1 to 3, then 4, 5 and the main door.
  Line line{{0, "airlock", Ink::Plain}};
  for (int n = 0; n < 5; ++n) {
    // Three places a row, at 9, 19 and 29. Doors 4 and 5 fill the first two of the second row,
    // which leaves 29 for the main door after the loop.
    line.push_back({9 + 10 * (n % 3), std::to_string(n + 1) + MiniBar(v.mechanisms[15 + n]),
                    MotionInk(v.mechanisms[15 + n].motion)});
    if (n == 2) {
      p.rows.push_back(CellRow(line));
      line = {{0, "airlock", Ink::Plain}};
    }
  }
  const MechanismView& main = v.mechanisms[kMechanismCount - 1];
  line.push_back({29, "main" + MiniBar(main), MotionInk(main.motion)});
  p.rows.push_back(CellRow(line));
  return p;
}

Panel CrewAirlock(const BaseView& v) {
  Panel p = NewPanel("CREW AIRLOCK", "CREW AIRLOCK");
  if (!v.airlock.published) {
    p.rows.push_back(TextRow("not published", Ink::Dim));
    return p;
  }
  // A negative index stands for no known site and must not reach kAirlockSites.
  std::string name = v.airlock.active >= 0 ? kAirlockSites[v.airlock.active].name : "unknown box";
  p.rows.push_back(TextRow(name + " active, " + (v.airlock.door == 1 ? "open" : "closed") + ", " +
                               std::to_string(v.airlock.freeSeats) +
                               (v.airlock.freeSeats == 1 ? " free seat" : " free seats"),
                           v.airlock.door == 1 ? Ink::Done : Ink::Plain));
  return p;
}

Panel Roster(const BaseView& v, int selected) {
  // A selection outside the roster, such as the -1 play gives when there is no base, marks nobody
  // and leaves the hint out of the heading.
  const bool marked = selected >= 0 && selected < static_cast<int>(v.roster.size());
  Panel p = NewPanel("ROSTER", "ROSTER (" + std::to_string(v.roster.size()) + " aboard)" +
                                   (marked ? "  * selected" : ""));
  for (size_t i = 0; i < v.roster.size(); ++i) {
    const CrewMemberView& m = v.roster[i];
    const bool is = marked && static_cast<int>(i) == selected;
    // A pulse of 0 outranks the selection in colour; the star still tells that the member is
    // selected.
    Ink ink = m.pulse == 0 ? Ink::Alert : is ? Ink::Moving : Ink::Plain;
    p.rows.push_back(TextRow(std::string(is ? kSelectedMark : kNotSelected) + std::to_string(i) +
                                 "  " + (m.role.empty() ? "" : m.role + " ") + m.name + ", " +
                                 std::to_string(m.age) + ", pulse " + std::to_string(m.pulse) +
                                 ", " + std::to_string(m.weight) + " kg",
                             ink, 5));
  }
  if (v.roster.empty()) p.rows.push_back(TextRow("nobody aboard", Ink::Dim));
  return p;
}

Panel Hud(const BaseView& v) {
  Panel p = NewPanel("HUD", "HUD");
  p.ownColumn = true;
  // Only the first row is taken as the camera's line; those after it get the ink of the pads.
  for (size_t r = 0; r < v.hudRows.size(); ++r)
    p.rows.push_back(TextRow(v.hudRows[r], r == 0 ? Ink::HudCamera : Ink::HudPads));
  if (v.hudRows.empty()) p.rows.push_back(TextRow("nothing drawn", Ink::Dim));
  return p;
}

Panel Pads(const BaseView& v) {
  // A selectedPad of 0 means none, so the heading explains the star only when there is one to see.
  Panel p = NewPanel("PADS", v.selectedPad ? "PADS  * selected" : "PADS");
  for (const PadView& pad : v.pads) {
    const bool is = v.selectedPad == pad.number;
    p.rows.push_back(TextRow(std::string(is ? kSelectedMark : kNotSelected) +
                                 std::to_string(pad.number) +
                                 (pad.beaconLit ? "  beacon lit  " : "              ") +
                                 (pad.held.empty() ? "-" : "holds " + pad.held),
                             is ? Ink::Moving : Ink::Plain, 4));
  }
  return p;
}

Panel Vessels(const BaseView& v) {
  Panel p = NewPanel("VESSELS", "VESSELS");
  for (const VesselView& o : v.vessels) {
    // One place is told for each vessel: the pad that holds it, else the vessel it is docked with,
    // else its position rounded to whole metres.
    std::string line = o.name + " (" + o.className + ")";
    if (o.heldOnPad)
      line += " held on pad " + std::to_string(o.heldOnPad);
    else if (!o.dockedTo.empty())
      line += " docked with " + o.dockedTo;
    else
      line += " at " + Fixed(o.pos.x, 0) + " " + Fixed(o.pos.y, 0) + " " + Fixed(o.pos.z, 0);
    p.rows.push_back(TextRow(line, o.focus ? Ink::Moving : Ink::Plain));
  }
  if (v.vessels.empty()) p.rows.push_back(TextRow("none", Ink::Dim));
  return p;
}

Panel Log(const std::vector<std::string>& log) {
  Panel p = NewPanel("LOG", "LOG");
  p.ownColumn = true;
  p.tail = true;
  for (const std::string& entry : log) p.rows.push_back(TextRow(entry));
  return p;
}

std::vector<Panel> Panels(const BaseView& v, const PlayStatus& st, int height) {
  // The order here is the order on the screen, as Flow never moves a panel ahead of another. The
  // vessels and the log are shown without a base too.
  std::vector<Panel> panels;
  if (!v.found) {
    Panel none = NewPanel("NO BASE", "no base (class QOR) in this scenario");
    none.headingInk = Ink::Alert;
    panels.push_back(none);
  } else {
    // The mechanisms in a table of their own where a column holds it,
    // else in a grid.
    panels.push_back(height >= 1 + kMechanismCount ? Mechanisms(v) : MechanismsCompact(v));
    panels.push_back(CrewAirlock(v));
    panels.push_back(Roster(v, st.selectedMember));
    panels.push_back(Hud(v));
    panels.push_back(Pads(v));
  }
  panels.push_back(Vessels(v));
  panels.push_back(Log(st.log));
  return panels;
}

// ------------------------------------------------------------ the flow

struct Column {
  int x, width;
};

std::vector<Column> Columns(int cols) {
  const int second = kLeftWidth + kColumnGap;
  // The second column starts at 46, so below 70 columns there is only one, as wide as the
  // terminal. From 140 on the third starts at 92 and takes the rest, 48 or more.
  if (cols - second < kMinColumn) return {{0, cols}};
  if (cols < kThirdColumnFrom) return {{0, kLeftWidth}, {second, cols - second}};
  const int third = second + kLeftWidth + kColumnGap;
  return {{0, kLeftWidth}, {second, kLeftWidth}, {third, cols - third}};
}

struct Page {
  std::vector<ScreenText> texts;
  std::vector<std::string> names;  // of the panels on it
};

// The panels down the columns, a page after another: a panel goes whole
// into the first column with room for it; one taller than a column goes on
// into the next as "NAME (continued)"; a log takes what is left, a few rows
// at least.
std::vector<Page> Flow(std::vector<Panel> panels, const std::vector<Column>& columns, int top,
                       int height) {
  // There is always at least one page, perhaps empty, so callers may take the first without a
  // test.
  std::vector<Page> pages(1);
  if (height < 2) return pages;  // not even a heading and a row
  size_t c = 0;
  int used = 0;
  // Goes to the top of the next column, and past the last column to the first one of a new page.
  auto next = [&] {
    used = 0;
    if (++c == columns.size()) {
      c = 0;
      pages.emplace_back();
    }
  };
  auto place = [&](const std::vector<Line>& lines, int at, const std::string& name) {
    Page& page = pages.back();
    for (size_t i = 0; i < lines.size(); ++i)
      for (const Cell& cell : lines[i])
        page.texts.push_back(
            {top + at + static_cast<int>(i), columns[c].x + cell.col, cell.text, cell.ink});
    // A panel that goes on in another column of the same page is named once in the page's note.
    if (page.names.empty() || page.names.back() != name) page.names.push_back(name);
    used = at + static_cast<int>(lines.size());
  };
  for (Panel& p : panels) {
    // Such a panel leaves a column already begun, but only for another on the same page; it never
    // opens a page for this alone.
    if (p.ownColumn && used > 0 && c + 1 < columns.size()) next();
    for (;;) {
      const int width = columns[c].width;
      const int room = height - used;
      if (p.tail) {
        // Under other panels a log wants 3 rows, at the top of a column 2. As the height is at
        // least 2, the move to a fresh column always ends in a place for it.
        const int least = used > 0 ? 3 : 2;
        if (used > 0 && room - 1 >= least) {
          place(TailLines(p, width, room - 1), used + 1, p.name);
        } else if (room >= least) {
          place(TailLines(p, width, room), used, p.name);
        } else {
          next();
          continue;
        }
        break;
      }
      // Wrapped anew on each pass, because the next column may have another width and so another
      // number of lines.
      std::vector<Line> lines = PanelLines(p, width);
      const int n = static_cast<int>(lines.size());
      // First choice is a blank row above the panel, then the same column without one, then a
      // fresh column. Only a panel that fails at the top of a column is split.
      if (used > 0 && n + 1 <= room) {
        place(lines, used + 1, p.name);
        break;
      }
      if (n <= room) {
        place(lines, used, p.name);
        break;
      }
      if (used > 0) {
        next();
        continue;
      }
      // Taller than a whole column: the rows that fit, the rest after.
      std::vector<Line> part{HeadingLine(p.heading, p.headingInk, width)};
      size_t r = 0;
      for (; r < p.rows.size(); ++r) {
        std::vector<Line> rl = RowLines(p.rows[r], width);
        // Rows are kept whole across the break. With a height of 10 and 14 rows of one line, 9 go
        // under the heading here and 5 under the continued one.
        if (static_cast<int>(part.size() + rl.size()) > room) break;
        part.insert(part.end(), rl.begin(), rl.end());
      }
      if (r == 0) {  // its first row alone is taller: cut, with a sign
        std::vector<Line> rl = RowLines(p.rows[0], width);
        rl.resize(static_cast<size_t>(room - 1));
        MarkCut(&rl.back(), width);
        part.insert(part.end(), rl.begin(), rl.end());
        r = 1;
      }
      place(part, 0, p.name);
      // What was placed is dropped from this function's own copy of the panel, and the loop runs
      // again with the rest. At least one row goes each time, so it ends.
      p.rows.erase(p.rows.begin(), p.rows.begin() + static_cast<long>(r));
      p.heading = p.name + " (continued)";
      p.ownColumn = false;
      next();
      if (p.rows.empty()) break;
    }
  }
  // The move after a split may have opened a page that nothing followed onto; it must not be
  // counted.
  if (pages.size() > 1 && pages.back().names.empty()) pages.pop_back();
  return pages;
}

std::string Names(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// ------------------------------------------------------------ the rest

// The keys of the vessel with the focus, then play's.
std::vector<std::string> KeysLines(const PlayStatus& st, int cols) {
  std::vector<std::string> words;
  switch (st.focusKind) {
    case FocusKind::Base:
      for (const BaseKey& k : kBaseKeys) {
        std::string key = k.key;
        // The two keys of a pair share one word: "9/0 airlock", "1/2 member".
        if (key == "0" || key == "2") continue;
        if (key == "9")
          words.push_back("9/0 airlock");
        else if (key == "1")
          words.push_back("1/2 member");
        else
          words.push_back(key + " " + k.brief);
      }
      break;
    case FocusKind::Visitor:
      for (int i = 0; i < kVisitorKeyCount; ++i) words.push_back(kVisitorKeys[i].brief);
      break;
    case FocusKind::Crew:
      words.push_back("arrows walk (the same arrow stops)");
      break;
    case FocusKind::Other:
      words.push_back("letters, digits and Esc go to " + st.focus);
      break;
    case FocusKind::None:
      break;
  }
  // The "| play: " divider goes before play's first key only when keys of a vessel stand before
  // it.
  bool first = !words.empty();
  for (int i = 0; i < kPlayKeyCount; ++i) {
    // A key without a brief text is told in the help alone.
    if (!kPlayKeys[i].brief) continue;
    words.push_back(std::string(first ? "| play: " : "") + kPlayKeys[i].brief);
    first = false;
  }
  std::vector<std::string> lines(1, "keys: ");
  for (const std::string& w : words) {
    // The 6 is the length of "keys: " and of the indent below it: a line that holds no word yet
    // takes the next one however long it is, so no line is left without a word. The two blanks
    // after a word are not counted, since those at the end of a line are stripped below.
    if (lines.back().size() + w.size() > static_cast<size_t>(cols) && lines.back().size() > 6)
      lines.push_back("      ");
    lines.back() += w + "  ";
  }
  for (std::string& l : lines)
    while (!l.empty() && l.back() == ' ') l.pop_back();
  return lines;
}

std::string Title(const BaseView& v, const PlayStatus& st, int cols) {
  const std::string rest = "  clock " + Fixed(v.clock, 2) + " s  speed " +
                           std::to_string(st.speed) + "x  " + (st.paused ? "PAUSED" : "running");
  const std::string head = "QOR play  ";
  std::string scenario = st.scenario;
  // The clock, speed and state keep their place and the scenario gives way: 20 characters in a
  // room of 10 become "..." and the last 7. With a room of 3 or less the whole title is cut at its
  // end instead.
  const int room = cols - static_cast<int>(head.size() + rest.size());
  // A long scenario path loses its beginning first.
  if (static_cast<int>(scenario.size()) > room && room > 3)
    scenario = kCut + scenario.substr(scenario.size() - static_cast<size_t>(room - 3));
  return Fit(head + scenario + rest, cols);
}

std::string FocusText(const BaseView& v, const PlayStatus& st) {
  if (v.found && v.focus) return v.name + " has the focus";
  std::string text = "focus: " + (st.focus.empty() ? std::string("nobody") : st.focus);
  if (v.found) text += "; " + v.name + " (the focus is elsewhere)";
  return text;
}

// Row 1: whose the keys are, or that the terminal is too small; on the
// right, which page this is and what the others hold.
void PutStatusRow(Screen& s, const BaseView& v, const PlayStatus& st, int rows, int cols,
                  const std::string& note, const std::string& briefNote) {
  const bool small = rows < 24 || cols < 80;
  const std::string left =
      small ? "make the terminal at least 80x24 (100x40 shows everything)" : FocusText(v, st);
  const Ink ink = small ? Ink::Alert : Ink::Moving;
  std::string right = note;
  if (!right.empty() && left.size() + 4 + right.size() > static_cast<size_t>(cols))
    right = briefNote;
  // The note is dropped altogether where it would leave the left text fewer than 12 columns.
  // Otherwise it ends at the right edge with two blanks before it: "page 1 of 2, PgDn" at 80
  // columns starts at 63 and leaves 61 for the left text.
  if (right.empty() || static_cast<int>(right.size()) + 12 > cols) {
    s.Put(1, 0, Fit(left, cols), ink);
    return;
  }
  const int at = cols - static_cast<int>(right.size());
  s.Put(1, 0, Fit(left, at - 2), ink);
  s.Put(1, at, right, Ink::Moving);
}

PlayScreen HelpScreen(Screen& s, const BaseView& v, const PlayStatus& st, int rows, int cols) {
  std::vector<std::string> body;
  for (const std::string& line : st.helpLines) {
    // An empty or all blank line has no first letter; the smaller of the two then gives its
    // length. Wrapped lines hang 4 further in than the line they belong to.
    const size_t lead = std::min(line.find_first_not_of(' '), line.size());
    for (const std::string& l : Wrapped(line, cols, static_cast<int>(lead) + 4)) body.push_back(l);
  }
  // The title, the status row and the help's heading take the first three rows.
  const int perPage = std::max(1, rows - 3);
  std::vector<std::vector<std::string>> pages(1);
  for (const std::string& l : body) {
    if (static_cast<int>(pages.back().size()) == perPage) {
      pages.emplace_back();
      // A heading ("keys of play:") goes over with what it heads.
      std::vector<std::string>& last = pages[pages.size() - 2];
      // With one row a page the heading stays, as moving it would leave the old page empty and the
      // new one already full.
      if (perPage > 1 && !last.back().empty() && last.back().back() == ':') {
        pages.back().push_back(last.back());
        last.pop_back();
      }
    }
    // A blank line that separates two parts has no use at the top of a later page.
    if (pages.back().empty() && pages.size() > 1 && l.empty()) continue;
    pages.back().push_back(l);
  }
  PlayScreen out;
  out.pages = static_cast<int>(pages.size());
  out.page = std::max(0, std::min(st.page, out.pages - 1));
  PutStatusRow(s, v, st, rows, cols, "", "");
  s.Put(2, 0,
        out.pages == 1
            ? "HELP  (any key closes it)"
            : "HELP  page " + std::to_string(out.page + 1) + " of " + std::to_string(out.pages) +
                  "  (PgDn, PgUp turn the pages; any other key closes it)",
        Ink::Heading);
  int r = 3;
  for (const std::string& line : pages[static_cast<size_t>(out.page)]) s.Put(r++, 0, line);
  out.texts = s.Take();
  return out;
}

}  // namespace

// Texts only: the keys themselves are acted on in play.cpp, so a change there has to be told here.
// The second text goes on the keys line and may be null, the first and third go into the help.
const PlayKey kPlayKeys[] = {
    {"Tab", "Tab focus", "give the focus to the next vessel"},
    {"? or F1", "? help", "this help; PgDn, PgUp turn its pages, any other key closes it"},
    {"PgDn, PgUp", "PgDn/PgUp page",
     "the next, previous page of panels, where they do not all fit on the screen"},
    {"F2", nullptr, "save the scenario to qorsim-play.scn beside you"},
    {"F3", nullptr, "load qorsim-play.scn again"},
    {"F5", nullptr, "draw the picture to qorsim-play.svg beside you"},
    {"arrows", nullptr, "walk the crew member who has the focus"},
    {"Space", "Space pause", "pause and go on"},
    {"+ -", "+/- speed", "time acceleration 1x, 10x, 100x"},
    {"Ctrl+Q or F10", "Ctrl+Q or F10 quit", "quit"},
    {"Ctrl+C", nullptr, "interrupt"},
};
const int kPlayKeyCount = static_cast<int>(sizeof kPlayKeys / sizeof kPlayKeys[0]);

// Here the second text must not be null, as KeysLines takes each one without a test.
const PlayKey kVisitorKeys[] = {
    {"1, 2", "1/2 member", "select the next, previous member"},
    {"A", "A airlocks", "open or close all its crew airlocks"},
    {"S", "S ship info", "ship information"},
    {"E", "E send across/EVA", "send the selected member across, or out by EVA"},
};
const int kVisitorKeyCount = static_cast<int>(sizeof kVisitorKeys / sizeof kVisitorKeys[0]);

std::string NamedSoundCall(const std::string& call) {
  // The first entry is a filler, so that the digits 1 to 3 serve as the index.
  static const char* const kWaves[] = {"", "door", "airlock", "lift"};
  std::istringstream in(call);
  std::string name, id, wave;
  in >> name >> id >> wave;
  // Only a call whose name begins with PlayVesselWav and whose third word is a single digit from 1
  // to 3 gets a name: with a 2 it reads "sound airlock: " and the call. Others, and those with
  // fewer words, keep their text after "sound ".
  if (name.compare(0, 13, "PlayVesselWav") != 0 || wave.size() != 1 || wave[0] < '1' ||
      wave[0] > '3')
    return "sound " + call;
  return std::string("sound ") + kWaves[wave[0] - '0'] + ": " + call;
}

PlayScreen ComposeScreen(const BaseView& v, const PlayStatus& st, int rows, int cols) {
  Screen s(rows, cols);
  s.Put(0, 0, Title(v, st, cols), st.paused ? Ink::Alert : Ink::Title);
  if (st.help) return HelpScreen(s, v, st, rows, cols);

  std::vector<std::string> message =
      Wrapped("message: " + (v.message.empty() ? std::string("-") : v.message), cols, 0);
  if (message.size() > static_cast<size_t>(kMessageRows)) {
    message.resize(kMessageRows);
    // MarkCut works on cells, so the last row that is kept passes through one to get its cut sign.
    Line last{{0, message.back(), Ink::Plain}};
    MarkCut(&last, cols);
    message.back() = last[0].text;
  }
  for (size_t i = 0; i < message.size(); ++i) s.Put(2 + static_cast<int>(i), 0, message[i]);

  std::vector<std::string> keys = KeysLines(st, cols);
  // A terminal far too small keeps room above the keys line all the same.
  const size_t keyRows = static_cast<size_t>(std::max(1, (rows - 4) / 2));
  if (keys.size() > keyRows) {
    keys.resize(keyRows);
    Line last{{0, keys.back(), Ink::Dim}};
    MarkCut(&last, cols);
    keys.back() = last[0].text;
  }
  // The keys fill the bottom rows with the last key above them. In 24 rows with 3 lines of keys
  // this is row 20; a message of one row and the blank then leave rows 4 to 19 to the panels, a
  // height of 16.
  const int lastKeyRow = rows - static_cast<int>(keys.size()) - 1;
  const std::vector<Column> columns = Columns(cols);
  // With a blank row under the message where that costs no panel its place
  // on the first page.
  std::vector<Page> pages;
  size_t firstPage = 0;
  for (int blank = 1; blank >= 0; --blank) {
    const int top = 2 + static_cast<int>(message.size()) + blank;
    const int height = lastKeyRow - top;
    std::vector<Page> tried = Flow(Panels(v, st, height), columns, top, height);
    // The layout with the blank row is tried first and stands unless the extra row saves a page or
    // brings more panels onto the first one; a tie keeps the blank.
    if (pages.empty() || tried.size() < pages.size() ||
        (tried.size() == pages.size() && tried[0].names.size() > firstPage)) {
      firstPage = tried[0].names.size();
      pages = std::move(tried);
    }
  }
  PlayScreen out;
  out.pages = static_cast<int>(pages.size());
  // The page asked for may be gone since the last screen, after a resize or with fewer rows to
  // show; the nearest one is shown and reported back.
  out.page = std::max(0, std::min(st.page, out.pages - 1));
  const Page& page = pages[static_cast<size_t>(out.page)];
  s.Add(page.texts);

  std::string note, briefNote;
  if (out.pages > 1) {
    const std::string at =
        "page " + std::to_string(out.page + 1) + " of " + std::to_string(out.pages) + ", ";
    // Names what the next page holds, or on the last page what the one before holds; with two
    // pages or more one of them exists.
    note = at + (out.page + 1 < out.pages
                     ? "PgDn: " + Names(pages[static_cast<size_t>(out.page + 1)].names)
                     : "PgUp: " + Names(pages[static_cast<size_t>(out.page - 1)].names));
    briefNote = at + (out.page + 1 < out.pages ? "PgDn" : "PgUp");
  }
  PutStatusRow(s, v, st, rows, cols, note, briefNote);

  s.Put(lastKeyRow, 0, "last key: " + (st.lastKey.empty() ? std::string("-") : st.lastKey),
        Ink::Dim);
  for (size_t i = 0; i < keys.size(); ++i)
    s.Put(lastKeyRow + 1 + static_cast<int>(i), 0, keys[i], Ink::Dim);
  out.texts = s.Take();
  return out;
}

}  // namespace qorsim
