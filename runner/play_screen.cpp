#include "play_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace qorsim {

namespace {

constexpr int kRightColumn = 46;
constexpr int kBarWidth = 10;

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string Padded(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

class Screen {
 public:
  Screen(int rows, int cols) : rows_(rows), cols_(cols) {}
  // Adds a text; nothing past the last row or column.
  void Put(int row, int col, const std::string& text, Ink ink = Ink::Plain) {
    if (row < 0 || row >= rows_ || col >= cols_ || text.empty()) return;
    out_.push_back({row, col, text.substr(0, static_cast<size_t>(cols_ - col)), ink});
  }
  // Splits a long text over up to `lines` rows; returns the rows used.
  int Wrap(int row, int col, const std::string& text, int lines, Ink ink) {
    int width = std::max(10, cols_ - col);
    size_t at = 0;
    int used = 0;
    while (used < lines && (at < text.size() || used == 0)) {
      size_t take = std::min(text.size() - at, static_cast<size_t>(width));
      if (at + take < text.size()) {
        size_t blank = text.rfind(' ', at + take);
        if (blank != std::string::npos && blank > at) take = blank - at;
      }
      Put(row + used, col, text.substr(at, take), ink);
      at += take;
      while (at < text.size() && text[at] == ' ') ++at;
      ++used;
    }
    return used;
  }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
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

}  // namespace

const PlayKey kPlayKeys[] = {
    {"Tab", "give the focus to the next vessel"},
    {"? or F1", "this help; any key closes it"},
    {"F2", "save the scenario to qorsim-play.scn beside you"},
    {"F3", "load qorsim-play.scn again"},
    {"F5", "draw the picture to qorsim-play.svg beside you"},
    {"arrows", "walk the crew member who has the focus"},
    {"Space", "pause and go on"},
    {"+ -", "time acceleration 1x, 10x, 100x"},
    {"Ctrl+Q or F10", "quit"},
    {"Ctrl+C", "interrupt"},
};
const int kPlayKeyCount = static_cast<int>(sizeof kPlayKeys / sizeof kPlayKeys[0]);

std::string NamedSoundCall(const std::string& call) {
  static const char* const kWaves[] = {"", "door", "airlock", "lift"};
  std::istringstream in(call);
  std::string name, id, wave;
  in >> name >> id >> wave;
  if (name.compare(0, 13, "PlayVesselWav") != 0 || wave.size() != 1 || wave[0] < '1' ||
      wave[0] > '3')
    return "sound " + call;
  return std::string("sound ") + kWaves[wave[0] - '0'] + ": " + call;
}

namespace {

std::vector<std::string> HelpLines(int cols) {
  std::vector<std::string> words;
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
  words.push_back("| play: Tab focus");
  words.push_back("? help");
  words.push_back("Space pause");
  words.push_back("+/- speed");
  words.push_back("Ctrl+Q or F10 quit");
  std::vector<std::string> lines(1, "keys: ");
  for (const std::string& w : words) {
    if (lines.back().size() + w.size() + 2 > static_cast<size_t>(cols) && lines.back().size() > 6)
      lines.push_back("      ");
    lines.back() += w + "  ";
  }
  return lines;
}

int DrawMechanisms(Screen& s, const BaseView& v, int row, int last) {
  s.Put(row++, 0, "MECHANISMS", Ink::Heading);
  for (const MechanismView& m : v.mechanisms) {
    if (row > last) break;
    s.Put(row, 0, Padded(m.what->name, 15));
    s.Put(row, 16, Padded(MotionName(m.motion), 8), MotionInk(m.motion));
    s.Put(row, 25, Bar(m.position, kBarWidth), MotionInk(m.motion));
    ++row;
  }
  return row;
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
  int filled = static_cast<int>(std::floor(std::min(1.0, std::max(0.0, m.position)) * 4 + 1e-9));
  return std::string(1, MotionMark(m.motion)) + "[" +
         std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(4 - filled), '-') + "]";
}

// Every mechanism in eight rows, for a short terminal.
int DrawMechanismsCompact(Screen& s, const BaseView& v, int row, int last) {
  auto put = [&](int col, const std::string& text, Ink ink) {
    if (row <= last) s.Put(row, col, text, ink);
  };
  put(0, "MECHANISMS  > opening  < closing  = halted", Ink::Heading);
  ++row;
  for (int pad = 0; pad < 5; ++pad) {
    put(0, "pad " + std::to_string(pad + 1), Ink::Plain);
    const MechanismView* cells[3] = {&v.mechanisms[10 + pad], &v.mechanisms[5 + pad],
                                     &v.mechanisms[pad]};
    const char* names[3] = {"doors", "hatch", "lift"};
    for (int c = 0; c < 3; ++c)
      put(7 + 13 * c, names[c] + MiniBar(*cells[c]), MotionInk(cells[c]->motion));
    ++row;
  }
  // The pad airlock doors 1 to 3, then 4, 5 and the main door.
  for (int n = 0; n < 5; ++n) {
    if (n == 0 || n == 3) put(0, "airlock", Ink::Plain);
    put(9 + 10 * (n % 3), std::to_string(n + 1) + MiniBar(v.mechanisms[15 + n]),
        MotionInk(v.mechanisms[15 + n].motion));
    if (n == 2) ++row;
  }
  const MechanismView& main = v.mechanisms[kMechanismCount - 1];
  put(29, "main" + MiniBar(main), MotionInk(main.motion));
  return ++row;
}

int DrawCrew(Screen& s, const BaseView& v, int row, int col, int last) {
  auto put = [&](const std::string& text, Ink ink) {
    // Never into the column to the right.
    if (row <= last) s.Put(row++, col, col == 0 ? text.substr(0, kRightColumn - 2) : text, ink);
  };
  put("CREW AIRLOCK", Ink::Heading);
  if (!v.airlock.published) {
    put("not published", Ink::Dim);
  } else {
    std::string name = v.airlock.active >= 0 ? kAirlockSites[v.airlock.active].name : "unknown box";
    put(name + " active, " + (v.airlock.door == 1 ? "open" : "closed") + ", " +
            std::to_string(v.airlock.freeSeats) +
            (v.airlock.freeSeats == 1 ? " free seat" : " free seats"),
        v.airlock.door == 1 ? Ink::Done : Ink::Plain);
  }
  put("", Ink::Plain);
  put("ROSTER (" + std::to_string(v.roster.size()) + " aboard)", Ink::Heading);
  for (size_t i = 0; i < v.roster.size(); ++i) {
    const CrewMemberView& m = v.roster[i];
    put(std::to_string(i) + "  " + (m.role.empty() ? "" : m.role + " ") + m.name + ", " +
            std::to_string(m.age) + ", pulse " + std::to_string(m.pulse) + ", " +
            std::to_string(m.weight) + " kg",
        m.pulse == 0 ? Ink::Alert : Ink::Plain);
  }
  return row;
}

int DrawRight(Screen& s, const BaseView& v, int row, int last, bool crew) {
  int col = kRightColumn;
  if (s.cols() < kRightColumn + 20) return row;
  auto put = [&](const std::string& text, Ink ink) {
    if (row <= last) s.Put(row++, col, text, ink);
  };
  put("HUD", Ink::Heading);
  for (size_t r = 0; r < v.hudRows.size(); ++r)
    put(v.hudRows[r], r == 0 ? Ink::HudCamera : Ink::HudPads);
  put("", Ink::Plain);
  put("PADS", Ink::Heading);
  for (const PadView& p : v.pads) {
    std::string line =
        std::to_string(p.number) + (v.selectedPad == p.number ? " selected" : "         ");
    line += p.beaconLit ? "  beacon lit  " : "              ";
    line += p.held.empty() ? "-" : "holds " + p.held;
    put(line, v.selectedPad == p.number ? Ink::Moving : Ink::Plain);
  }
  if (crew) {
    put("", Ink::Plain);
    if (row <= last) row = DrawCrew(s, v, row, col, last);
  }
  put("", Ink::Plain);
  put("VESSELS", Ink::Heading);
  for (const VesselView& o : v.vessels) {
    std::string line = o.name + " (" + o.className + ")";
    if (o.heldOnPad)
      line += " held on pad " + std::to_string(o.heldOnPad);
    else if (!o.dockedTo.empty())
      line += " docked with " + o.dockedTo;
    else
      line += " at " + Fixed(o.pos.x, 0) + " " + Fixed(o.pos.y, 0) + " " + Fixed(o.pos.z, 0);
    put(line, o.focus ? Ink::Moving : Ink::Plain);
  }
  return row;
}

}  // namespace

std::vector<ScreenText> ComposeScreen(const BaseView& v, const PlayStatus& st, int rows, int cols) {
  Screen s(rows, cols);
  std::string title = "QOR play  " + st.scenario + "  clock " + Fixed(v.clock, 2) + " s  speed " +
                      std::to_string(st.speed) + "x  " + (st.paused ? "PAUSED" : "running");
  s.Put(0, 0, title, st.paused ? Ink::Alert : Ink::Title);
  if (v.found)
    s.Put(0, static_cast<int>(title.size()) + 2,
          v.name + (v.focus ? " has the focus" : " (the focus is elsewhere)"), Ink::Dim);
  if (!st.focus.empty() && !(v.found && v.focus))
    s.Put(1, 0, "focus: " + st.focus + " (Tab gives it to the next vessel)", Ink::Moving);
  if (rows < 24 || cols < 80)
    s.Put(1, 0, "make the terminal at least 80x24 (100x40 shows everything)", Ink::Alert);
  if (st.help) {
    int r = 2;
    for (const std::string& line : st.helpLines) s.Put(r++, 0, line);
    return s.Take();
  }
  int row = 2;
  row += s.Wrap(row, 0, "message: " + (v.message.empty() ? std::string("-") : v.message), 2,
                Ink::Plain);
  ++row;
  std::vector<std::string> help = HelpLines(cols);
  int bottom = rows - static_cast<int>(help.size()) - 2;  // the last row for the panels
  // The log of messages and sounds, where the terminal is tall enough.
  const int logRows = rows >= 40 ? 5 : 0;
  bottom -= logRows;
  if (logRows) {
    s.Put(bottom + 1, 0, "LOG", Ink::Heading);
    const int shown = std::min(logRows - 1, static_cast<int>(st.log.size()));
    for (int i = 0; i < shown; ++i)
      s.Put(bottom + 2 + i, 2, st.log[st.log.size() - static_cast<size_t>(shown - i)]);
  }
  if (!v.found) {
    s.Put(row, 0, "no base (class QOR) in this scenario; the vessels:", Ink::Alert);
    int r = row + 1;
    for (const VesselView& o : v.vessels) s.Put(r++, 2, o.name + " (" + o.className + ")");
  } else if (bottom - row + 1 >= 1 + kMechanismCount) {
    DrawMechanisms(s, v, row, bottom);
    DrawRight(s, v, row, bottom, true);
  } else {
    // A short terminal: the mechanisms in a grid, the crew below them.
    int below = DrawMechanismsCompact(s, v, row, bottom);
    DrawCrew(s, v, below + 1, 0, bottom);
    DrawRight(s, v, row, bottom, false);
  }
  s.Put(rows - static_cast<int>(help.size()) - 1, 0,
        "last key: " + (st.lastKey.empty() ? std::string("-") : st.lastKey), Ink::Dim);
  for (size_t i = 0; i < help.size(); ++i)
    s.Put(rows - static_cast<int>(help.size()) + static_cast<int>(i), 0, help[i], Ink::Dim);
  return s.Take();
}

}  // namespace qorsim
