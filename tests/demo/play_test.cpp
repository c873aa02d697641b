// Live play as a person uses it: qorsim play in a terminal under tmux, keys
// sent, the screen read back. Each test has a tmux server of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qorsim_process.h"
#include "tmux.h"

namespace {

using std::chrono::milliseconds;
using tmuxtest::PlayAvailable;
using tmuxtest::PlayBuilt;
using tmuxtest::Tmux;

// The row of the screen that begins with `start`.
std::string Row(const std::string& screen, const std::string& start) {
  size_t at = screen.find("\n" + start);
  if (at == std::string::npos) return "";
  size_t end = screen.find('\n', at + 1);
  return screen.substr(at + 1, end - at - 1);
}

int PercentOf(const std::string& row) {
  std::smatch m;
  if (!std::regex_search(row, m, std::regex("\\] *([0-9]+)%"))) return -1;
  return std::stoi(m[1]);
}

double ClockOf(const std::string& screen) {
  std::smatch m;
  if (!std::regex_search(screen, m, std::regex("clock ([0-9.]+) s"))) return -1;
  return std::stod(m[1]);
}

TEST(Play, ShowsTheBaseAndActsOnItsKeys) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  // The HUD block, the greeting on the message line, the help line.
  ASSERT_TRUE(tmux.WaitForText("message: Welcome aboard. UMMU Keys:", &screen)) << screen;
  for (const char* shown :
       {"CAMERA: 0     External", "Landing Pad Selected: 1", "MECHANISMS",
        "Airlock1 active, closed, 0 free seats", "0  Capt Jory Penmark, 41, pulse 65, 74 kg",
        "K attach", "Ctrl+Q or F10 quit"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;

  tmux.Keys("s");
  EXPECT_TRUE(tmux.WaitForText("message: 2 souls aboard ship Base1, 97 seats available", &screen))
      << screen;

  // The pad doors open over four seconds: the bar moves, then rests at 100%.
  tmux.Keys("d");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "pad 1 doors").find("Opening") != std::string::npos;
      },
      &screen))
      << screen;
  int first = PercentOf(Row(screen, "pad 1 doors"));
  std::this_thread::sleep_for(milliseconds(600));
  screen = tmux.Screen();
  int later = PercentOf(Row(screen, "pad 1 doors"));
  EXPECT_GT(later, first) << screen;
  EXPECT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        std::string row = Row(s, "pad 1 doors");
        return row.find("Open ") != std::string::npos && PercentOf(row) == 100;
      },
      &screen))
      << screen;

  // Ctrl+K acts like K: the hovering Shuttle1 is held fast on pad 1.
  tmux.Keys("C-k");
  EXPECT_TRUE(tmux.WaitForText("holds Shuttle1", &screen)) << screen;
  EXPECT_NE(screen.find("1: Shuttle1"), std::string::npos) << screen;

  // Esc ejects the selected member; the simulation runs on after it.
  tmux.Keys("1");
  ASSERT_TRUE(tmux.WaitForText("Selected for EVA or Transfer", &screen)) << screen;
  tmux.Keys("Escape");
  EXPECT_TRUE(tmux.WaitForText("message: Bram Oakhill EJECTED", &screen)) << screen;
  EXPECT_NE(screen.find("ROSTER (1 aboard)"), std::string::npos) << screen;
  double clock = ClockOf(screen);
  EXPECT_TRUE(tmux.WaitFor([&](const std::string& s) { return ClockOf(s) > clock + 0.2; }, &screen))
      << screen;

  EXPECT_EQ(tmux.Quit(), "0");
  EXPECT_EQ(box.ReadFile("tty.after"), box.ReadFile("tty.before"));
  EXPECT_TRUE(tmux.WaitForText("qorsim play: quit at", &screen)) << screen;
}

TEST(Play, PauseStopsTheClockAndTenTimesRunsItFaster) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("speed 1x  running", &screen)) << screen;

  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitForText("PAUSED", &screen)) << screen;
  double paused = ClockOf(screen);
  std::this_thread::sleep_for(milliseconds(700));
  screen = tmux.Screen();
  EXPECT_EQ(ClockOf(screen), paused) << screen;

  tmux.Keys("Space +");
  ASSERT_TRUE(tmux.WaitForText("speed 10x  running", &screen)) << screen;
  double from = ClockOf(screen);
  auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(milliseconds(1000));
  screen = tmux.Screen();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Ten simulated seconds per second, give or take the screen's refresh.
  EXPECT_GT(ClockOf(screen) - from, 6 * wall) << screen;

  tmux.Keys("F10");
  std::string status;
  ASSERT_TRUE(tmux.WaitForStatus(&status));
  EXPECT_EQ(status, "0");
  EXPECT_EQ(box.ReadFile("tty.after"), box.ReadFile("tty.before"));
}

// An 80x24 terminal still shows every mechanism, the crew airlock and the roster.
TEST(Play, ShortTerminalShowsTheMechanismsInAGrid) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start("", 80, 24));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  tmux.Keys("d");
  ASSERT_TRUE(tmux.WaitForText("pad 1  doors>[", &screen)) << screen;
  for (const char* shown :
       {"pad 5  doors [----] hatch [----] lift [----]", "main [----]", "Airlock1 active, closed",
        "ROSTER (2 aboard)", "CAMERA: 0", "Ctrl+Q or F10 quit"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  EXPECT_TRUE(tmux.WaitForText("pad 1  doors [####]", &screen)) << screen;
  EXPECT_EQ(tmux.Quit(), "0");
}

// However play ends, the terminal is as it was before; a signal still ends
// play as that signal.
TEST(Play, InterruptAndCrashGiveTheTerminalBack) {
  SKIP_WITHOUT_PLAY();
  struct Case {
    const char* name;
    const char* keys;  // sent through the terminal, or empty
    int signal;        // sent to play's process, or 0
    int status;        // as the shell reports it
    const char* says;
  } cases[] = {
      {"Ctrl+C", "C-c", 0, 128 + SIGINT, "interrupted; the terminal is restored"},
      {"SIGTERM", "", SIGTERM, 128 + SIGTERM, "interrupted; the terminal is restored"},
      {"SIGHUP", "", SIGHUP, 128 + SIGHUP, "interrupted; the terminal is restored"},
      {"a crash", "", SIGSEGV, 128 + SIGSEGV, "the simulation crashed; the terminal is restored"},
      {"an abort", "", SIGABRT, 128 + SIGABRT, "the simulation crashed; the terminal is restored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    Tmux tmux(box);
    ASSERT_TRUE(tmux.Start(""));
    std::string screen;
    ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
    if (*c.keys) tmux.Keys(c.keys);
    if (c.signal) {
      int pid = std::atoi(box.ReadFile("play.pid").c_str());
      ASSERT_GT(pid, 0);
      kill(pid, c.signal);
    }
    std::string status;
    ASSERT_TRUE(tmux.WaitForStatus(&status));
    EXPECT_EQ(status, std::to_string(c.status));
    EXPECT_NE(box.ReadFile("play.err").find(c.says), std::string::npos) << box.ReadFile("play.err");
    EXPECT_EQ(box.ReadFile("tty.after"), box.ReadFile("tty.before"));
    // The curses screen is gone from the terminal.
    screen = tmux.Screen();
    EXPECT_EQ(screen.find("MECHANISMS"), std::string::npos) << screen;
    // An interrupt takes the working folder with it.
    if (c.status != 128 + SIGSEGV && c.status != 128 + SIGABRT) {
      EXPECT_TRUE(std::filesystem::is_empty(box.Path("tmp"))) << c.name;
    }
  }
}

// Tab hands the focus round the vessels, and the keys go to the one that
// has it; the help screen lists that vessel's keys and play's; F2, F3 and F5
// save, load and draw beside the player; the log keeps messages and sounds.
TEST(Play, FocusHelpSaveLoadPictureAndLog) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start("--sound full"));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;

  // The base's airlock: its message and its named sound reach the log.
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitForText("sound airlock: PlayVesselWave", &screen)) << screen;
  EXPECT_NE(screen.find("LOG"), std::string::npos) << screen;

  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.WaitForText("focus: Shuttle1", &screen)) << screen;
  EXPECT_NE(screen.find("Base1 (the focus is elsewhere)"), std::string::npos) << screen;
  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.WaitForText("focus: Shuttle3", &screen)) << screen;
  // Shuttle3's own key S, with its own answer.
  tmux.Keys("s");
  ASSERT_TRUE(tmux.WaitForText("message: Shuttle3: 0 aboard, 4 free seats", &screen)) << screen;
  EXPECT_NE(screen.find("to Shuttle3, returned 1"), std::string::npos) << screen;

  struct Help {
    const char* key;
    const char* shows;
  } helps[] = {{"?", "keys of Shuttle3 (Visitor), which has the focus:"},
               {"F1", "  E  send the selected member across, or out by EVA"}};
  for (const Help& h : helps) {
    SCOPED_TRACE(h.key);
    tmux.Keys(h.key);
    ASSERT_TRUE(tmux.WaitForText("HELP  (any key closes it)", &screen)) << screen;
    for (const char* shown : {h.shows, "  Tab  give the focus to the next vessel",
                              "  F5  draw the picture to qorsim-play.svg beside you"})
      EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
    EXPECT_EQ(screen.find("MECHANISMS"), std::string::npos) << screen;
    tmux.Keys("x");
    ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  }

  tmux.Keys("Tab");
  ASSERT_TRUE(tmux.WaitForText("Base1 has the focus", &screen)) << screen;
  tmux.Keys("?");
  ASSERT_TRUE(tmux.WaitForText("keys of Base1 (QOR)", &screen)) << screen;
  EXPECT_NE(screen.find("  K  hold fast a visiting ship on the selected pad"), std::string::npos)
      << screen;
  tmux.Keys("x");

  tmux.Keys("F5");
  ASSERT_TRUE(tmux.WaitForText("F5: picture drawn to qorsim-play.svg", &screen)) << screen;
  EXPECT_NE(box.ReadFile("qorsim-play.svg").find("<svg"), std::string::npos);
  tmux.Keys("F2");
  ASSERT_TRUE(tmux.WaitForText("F2: scenario saved to qorsim-play.scn", &screen)) << screen;
  EXPECT_NE(box.ReadFile("qorsim-play.scn").find("Base1:QOR"), std::string::npos);
  // Loaded again, every door comes back closed.
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "airlock 1 door").find("Open ") != std::string::npos;
      },
      &screen))
      << screen;
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitForText("F3: qorsim-play.scn loaded", &screen)) << screen;
  EXPECT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "airlock 1 door").find("Closed") != std::string::npos;
      },
      &screen))
      << screen;
  // A file with two errors: both are told on the status line, in one line.
  box.WriteFile("qorsim-play.scn",
                "BEGIN_SHIPS\nShip9:Visitor\n  RPOS 1 2\n  STATUS landed\nEND\nEND_SHIPS\n");
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitForText("F3: cannot load:", &screen)) << screen;
  EXPECT_NE(Row(screen, "last key: F3: cannot load:").find("RPOS needs 3 numbers, found 2; "),
            std::string::npos)
      << screen;

  EXPECT_EQ(tmux.Quit(), "0");
}

// The z of a vessel as the VESSELS panel shows it ("NAME (CLASS) at X Y Z").
double ZOf(const std::string& screen, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(screen, m,
                         std::regex(name + " \\(UMmu\\) at (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)")))
    return -1e9;
  return std::stod(m[3]);
}

// Bram out by EVA through Airlock1, walked 15 m out with the arrows and back
// in, where the base takes him aboard again.
TEST(Play, ATourPlayedLandsRaisesWalksOutAndBackAndSaves) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  const std::string bram = "UMmu_Eng-Bram_Oakhill";
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  // The whole tour, played: Shuttle1 held on pad 1, the pad opened and its
  // lift raised with the ship on it.
  auto rests = [&](const char* row, const char* state) {
    return tmux.WaitFor(
        [&](const std::string& s) {
          const std::string r = Row(s, row);
          return r.find(state) != std::string::npos && PercentOf(r) == 100;
        },
        &screen);
  };
  tmux.Keys("+ k");
  ASSERT_TRUE(tmux.WaitForText("holds Shuttle1", &screen)) << screen;
  tmux.Keys("d o");
  ASSERT_TRUE(rests("pad 1 hatch", "Open ")) << screen;
  tmux.Keys("g");
  ASSERT_TRUE(rests("pad 1 lift", "Open ")) << screen;
  EXPECT_NE(screen.find("holds Shuttle1"), std::string::npos) << screen;
  tmux.Keys("1 a");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "airlock 1 door").find("Open ") != std::string::npos;
      },
      &screen))
      << screen;
  tmux.Keys("e");
  ASSERT_TRUE(tmux.WaitForText(bram + " (UMmu) at", &screen)) << screen;
  EXPECT_NE(screen.find("ROSTER (1 aboard)"), std::string::npos) << screen;
  const double start = ZOf(screen, bram);

  // The arrows do nothing for the base.
  tmux.Keys("Up");
  ASSERT_TRUE(tmux.WaitForText("the arrows walk a crew member", &screen)) << screen;
  tmux.Keys("Tab Tab Tab");
  ASSERT_TRUE(tmux.WaitForText("focus: " + bram, &screen)) << screen;
  tmux.Keys("Up");
  ASSERT_TRUE(tmux.WaitForText(bram + " walks north", &screen)) << screen;
  ASSERT_TRUE(
      tmux.WaitFor([&](const std::string& s) { return ZOf(s, bram) >= start + 15; }, &screen))
      << screen;
  // Same arrow: he stops, and stays.
  tmux.Keys("Up");
  ASSERT_TRUE(tmux.WaitForText(bram + " stops", &screen)) << screen;
  const double stopped = ZOf(screen, bram);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_NEAR(ZOf(tmux.Screen(), bram), stopped, 1) << tmux.Screen();

  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitForText("ROSTER (2 aboard)", &screen)) << screen;
  EXPECT_EQ(screen.find(bram + " (UMmu)"), std::string::npos) << screen;

  // And saved: Bram is aboard again in the scenario play writes.
  tmux.Keys("F2");
  ASSERT_TRUE(tmux.WaitForText("scenario saved to qorsim-play.scn", &screen)) << screen;
  EXPECT_NE(box.ReadFile("qorsim-play.scn").find("UMMUCREW Eng-Bram_Oakhill-27-67-55"),
            std::string::npos);

  EXPECT_EQ(tmux.Quit(), "0");
}

// The keys line: the rows under "last key:", as one text.
std::string KeysLine(const std::string& screen) {
  size_t at = screen.find("\nlast key:");
  if (at == std::string::npos) return "";
  at = screen.find('\n', at + 1);
  std::string keys;
  std::istringstream rows(screen.substr(at + 1));
  for (std::string row; std::getline(rows, row);) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    size_t first = row.find_first_not_of(' ');
    if (first != std::string::npos) keys += (keys.empty() ? "" : "  ") + row.substr(first);
  }
  return keys;
}

// "page K of N" at the top of the panels, or of the help: {K, N}; {1, 1}
// when everything is on one page.
std::pair<int, int> PageOf(const std::string& screen) {
  std::smatch m;
  if (!std::regex_search(screen, m, std::regex("page ([0-9]+) of ([0-9]+)"))) return {1, 1};
  return {std::stoi(m[1]), std::stoi(m[2])};
}

// Every page of the panels (or of the help) in turn with PgDn, from the
// first; the screens read, then back to the first page.
std::vector<std::string> EveryPage(Tmux& tmux, const std::string& first) {
  std::vector<std::string> pages{first};
  const int count = PageOf(first).second;
  for (int k = 2; k <= count; ++k) {
    tmux.Keys("NPage");
    std::string screen;
    EXPECT_TRUE(tmux.WaitFor([&](const std::string& s) { return PageOf(s).first == k; }, &screen))
        << screen;
    pages.push_back(screen);
  }
  for (int k = 2; k <= count; ++k) tmux.Keys("PPage");
  return pages;
}

// Whether `text` is on the screen whole: on one row, or wrapped at its
// blanks onto the rows below, each going on at the same column (after the
// indent of a wrapped line). A text cut at the edge of its column is not.
bool ShowsWhole(const std::string& screen, const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(screen);
  for (std::string row; std::getline(in, row);) rows.push_back(row + " ");
  for (size_t r = 0; r < rows.size(); ++r) {
    for (size_t c = rows[r].find(text.substr(0, 1)); c != std::string::npos;
         c = rows[r].find(text.substr(0, 1), c + 1)) {
      size_t i = 0, row = r, col = c;
      while (i < text.size() && row < rows.size()) {
        if (col < rows[row].size() && rows[row][col] == text[i]) {
          ++i;
          ++col;
          continue;
        }
        // Wrapped after a blank: the rest begins the next row's text.
        if (i == 0 || text[i - 1] != ' ' || row + 1 >= rows.size()) break;
        ++row;
        col = rows[row].find_first_not_of(' ', c);
        if (col == std::string::npos || col > c + 8) break;
      }
      if (i == text.size()) return true;
    }
  }
  return false;
}

std::string Joined(const std::vector<std::string>& pages) {
  std::string all;
  for (const std::string& p : pages) all += p + "\n";
  return all;
}

// 80x24, the smallest size play is made for: the first page names what the
// second holds, PgDn shows it, no row is cut, the roster marks the selected
// member, and the help pages on to play's own keys.
TEST(Play, EightyByTwentyFourReachesEveryPanelAndMarksTheSelection) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start("", 80, 24));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  // Shuttle1 held on pad 1: the longest pad row.
  tmux.Keys("k");
  ASSERT_TRUE(tmux.WaitForText("holds Shuttle1", &screen)) << screen;
  for (const char* shown :
       {"QOR play  the demo scenario  clock ", " s  speed 1x  running", "Base1 has the focus",
        "page 1 of 2, PgDn: VESSELS, LOG", "pad 5  doors [----] hatch [----] lift [----]",
        "main [----]", "CREW AIRLOCK", "Airlock1 active, closed, 0 free seats",
        "ROSTER (2 aboard)  * selected", "* 0  Capt Jory Penmark, 41, pulse 65, 74 kg",
        "  1  Eng Bram Oakhill, 27, pulse 67, 55 kg", "HUD", "CAMERA: 0     External", "5: -----",
        "PADS  * selected", "* 1  beacon lit  holds Shuttle1", "  5              -",
        "PgDn/PgUp page", "Ctrl+Q or F10 quit"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  EXPECT_EQ(screen.find("..."), std::string::npos) << screen;

  tmux.Keys("NPage");
  ASSERT_TRUE(tmux.WaitForText("page 2 of 2", &screen)) << screen;
  for (const char* shown : {"VESSELS", "Shuttle1 (Visitor) held on pad 1",
                            "Shuttle3 (Visitor) docked with Base1", "LOG", "message: Welcome"})
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  EXPECT_EQ(screen.find("MECHANISMS"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("..."), std::string::npos) << screen;
  tmux.Keys("PPage");
  ASSERT_TRUE(tmux.WaitForText("page 1 of 2", &screen)) << screen;

  // Key 1: the base selects Bram, and the roster says so.
  tmux.Keys("1");
  ASSERT_TRUE(tmux.WaitForText("* 1  Eng Bram Oakhill", &screen)) << screen;
  EXPECT_NE(screen.find("  0  Capt Jory Penmark"), std::string::npos) << screen;

  // The help, page after page, down to play's own keys.
  tmux.Keys("?");
  ASSERT_TRUE(tmux.WaitForText("HELP  page 1 of ", &screen)) << screen;
  const std::string help = Joined(EveryPage(tmux, screen));
  for (const char* shown :
       {"keys of Base1 (QOR), which has the focus:", "  W  select the next landing pad",
        "  Esc  eject the selected member", "  C  set the crew vessel mesh", "keys of play:",
        "  Tab  give the focus to the next vessel", "  PgDn, PgUp  the next, previous page",
        "  F5  draw the picture to qorsim-play.svg beside you", "  Ctrl+Q or F10  quit",
        "  Ctrl+C  interrupt"})
    EXPECT_NE(help.find(shown), std::string::npos) << shown << "\n" << help;
  tmux.Keys("x");
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;

  EXPECT_EQ(tmux.Quit(), "0");
}

// Whatever the size from 80x24 up, every panel and every row of it is on a
// page that PgDn reaches, and none is cut. 100x40 once lost the docked
// Shuttle3 under a message that wrapped.
TEST(Play, EveryPanelIsReachableAtEverySize) {
  SKIP_WITHOUT_PLAY();
  const std::pair<int, int> sizes[] = {{80, 24},  {80, 30},  {90, 26},  {100, 40},
                                       {120, 24}, {132, 43}, {160, 24}, {80, 60}};
  for (const auto& size : sizes) {
    const std::string name = std::to_string(size.first) + "x" + std::to_string(size.second);
    SCOPED_TRACE(name);
    Sandbox box;
    Tmux tmux(box);
    ASSERT_TRUE(tmux.Start("", size.first, size.second));
    std::string screen;
    ASSERT_TRUE(tmux.WaitForText("message: Welcome aboard.", &screen)) << screen;
    // Shuttle1 held on pad 1, for the longest rows of PADS and VESSELS.
    tmux.Keys("k");
    ASSERT_TRUE(tmux.WaitForText("last key: K", &screen)) << screen;
    const std::vector<std::string> pages = EveryPage(tmux, screen);
    const std::string all = Joined(pages);
    for (const char* shown : {"MECHANISMS",
                              "main ",
                              "CREW AIRLOCK",
                              "Airlock1 active, closed, 0 free seats",
                              "ROSTER (2 aboard)",
                              "* 0  Capt Jory Penmark, 41, pulse 65, 74 kg",
                              "  1  Eng Bram Oakhill, 27, pulse 67, 55 kg",
                              "HUD",
                              "Landing Pad Selected: 1",
                              "1: Shuttle1",
                              "5: -----",
                              "PADS",
                              "* 1  beacon lit  holds Shuttle1",
                              "  5              -",
                              "VESSELS",
                              "Shuttle1 (Visitor) held on pad 1",
                              "Shuttle3 (Visitor) docked with Base1",
                              "LOG",
                              "QOR play  the demo scenario  clock ",
                              " s  speed 1x  running",
                              "Ctrl+Q or F10 quit"}) {
      bool whole = false;
      for (const std::string& page : pages) whole = whole || ShowsWhole(page, shown);
      EXPECT_TRUE(whole) << shown << "\n" << all;
    }
    EXPECT_EQ(all.find("..."), std::string::npos) << all;
    tmux.Keys("C-q");
    std::string status;
    ASSERT_TRUE(tmux.WaitForStatus(&status));
    EXPECT_EQ(status, "0");
  }
}

// The keys line is the keys of the vessel with the focus (the base's, a
// Visitor's, the arrows of a crew member), then play's.
TEST(Play, KeysLineFollowsTheFocus) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  // Jory out by EVA, so that a crew member can have the focus.
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "airlock 1 door").find("Open ") != std::string::npos;
      },
      &screen))
      << screen;
  tmux.Keys("e");
  ASSERT_TRUE(tmux.WaitForText("UMmu_Capt-Jory_Penmark (UMmu) at", &screen)) << screen;

  const std::vector<std::string> base = {"W pad", "K attach", "9/0 airlock", "Esc eject"};
  const std::vector<std::string> visitor = {"1/2 member  A airlocks  S ship info  E send"};
  const std::vector<std::string> crew = {"arrows walk (the same arrow stops)"};
  struct Step {
    const char* focus;  // as the screen says it after Tab
    const std::vector<std::string>* own;
    std::vector<const std::vector<std::string>*> others;
  } steps[] = {
      {"Base1 has the focus", &base, {&visitor, &crew}},
      {"focus: Shuttle1;", &visitor, {&base, &crew}},
      {"focus: Shuttle3;", &visitor, {&base, &crew}},
      {"focus: UMmu_Capt-Jory_Penmark;", &crew, {&base, &visitor}},
      {"Base1 has the focus", &base, {&visitor, &crew}},
  };
  for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE(step.focus);
    if (i > 0) tmux.Keys("Tab");
    ASSERT_TRUE(tmux.WaitForText(step.focus, &screen)) << screen;
    const std::string keys = KeysLine(screen);
    for (const std::string& k : *step.own) EXPECT_NE(keys.find(k), std::string::npos) << keys;
    for (const auto* other : step.others)
      for (const std::string& k : *other) EXPECT_EQ(keys.find(k), std::string::npos) << keys;
    for (const char* k : {"| play: Tab focus", "? help", "PgDn/PgUp page", "Ctrl+Q or F10 quit"})
      EXPECT_NE(keys.find(k), std::string::npos) << keys;
  }

  EXPECT_EQ(tmux.Quit(), "0");
}

// Without --sound play runs with the demo's sound add-on, and its log tells
// the calls as the demo does: one by one, and a load's many in one line.
TEST(Play, ShowsSoundCallsAsTheDemoDoesWithoutBeingAsked) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("MECHANISMS", &screen)) << screen;
  EXPECT_NE(screen.find("sound: the add-on full, as the demo runs"), std::string::npos) << screen;
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitForText("sound airlock: PlayVesselWave", &screen)) << screen;
  tmux.Keys("F2");
  ASSERT_TRUE(tmux.WaitForText("F2: scenario saved", &screen)) << screen;
  tmux.Keys("F3");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return std::regex_search(s, std::regex("sound [0-9]+ calls: [A-Za-z0-9]+, "));
      },
      &screen))
      << screen;

  EXPECT_EQ(tmux.Quit(), "0");
}

// The roster marks the member the base has selected, as the base moves it:
// keys 1 and 2 (and Alt with them) within the roster, slot 0 again once a
// member has left, and there still when he comes back in.
TEST(Play, RosterMarksTheMemberTheBaseHasSelected) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  const std::string jory = "0  Capt Jory Penmark", bram = "1  Eng Bram Oakhill";
  // The base starts at slot 0.
  ASSERT_TRUE(tmux.WaitForText("* " + jory, &screen)) << screen;
  struct Step {
    const char* keys;
    bool bramSelected;
  } steps[] = {
      {"1", true},   {"1", true},   // no further than the last
      {"2", false},  {"2", false},  // nor back past the first
      {"M-1", true},                // Alt+1 acts like 1
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    const double clock = ClockOf(tmux.Screen());
    tmux.Keys(step.keys);
    // Past the time play waits for the base's answer.
    ASSERT_TRUE(
        tmux.WaitFor([&](const std::string& s) { return ClockOf(s) > clock + 0.7; }, &screen))
        << screen;
    EXPECT_NE(screen.find(step.bramSelected ? "* " + bram : "* " + jory), std::string::npos)
        << screen;
    EXPECT_NE(screen.find(step.bramSelected ? "  " + jory : "  " + bram), std::string::npos)
        << screen;
  }

  // Bram out by EVA: Jory, alone aboard, is slot 0 and selected.
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor(
      [](const std::string& s) {
        return Row(s, "airlock 1 door").find("Open ") != std::string::npos;
      },
      &screen))
      << screen;
  tmux.Keys("e");
  ASSERT_TRUE(tmux.WaitForText("ROSTER (1 aboard)", &screen)) << screen;
  EXPECT_NE(screen.find("* " + jory), std::string::npos) << screen;

  // He walks out and back in (at 10x); he comes in behind Jory, who stays
  // selected.
  const std::string walker = "UMmu_Eng-Bram_Oakhill";
  ASSERT_TRUE(tmux.WaitForText(walker + " (UMmu) at", &screen)) << screen;
  const double start = ZOf(screen, walker);
  tmux.Keys("+ Tab Tab Tab");
  ASSERT_TRUE(tmux.WaitForText("focus: " + walker, &screen)) << screen;
  tmux.Keys("Up");
  ASSERT_TRUE(
      tmux.WaitFor([&](const std::string& s) { return ZOf(s, walker) >= start + 15; }, &screen))
      << screen;
  tmux.Keys("Down");
  ASSERT_TRUE(tmux.WaitForText("ROSTER (2 aboard)", &screen)) << screen;
  EXPECT_NE(screen.find("* " + jory), std::string::npos) << screen;
  EXPECT_NE(screen.find("  " + bram), std::string::npos) << screen;

  EXPECT_EQ(tmux.Quit(), "0");
}

TEST(Play, RefusesWhenItsOutputIsNotATerminal) {
  Sandbox box;
  QorsimResult r = RunQorsim(box, "play");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find(PlayBuilt() ? "qorsim play: standard output is not a terminal"
                                   : "qorsim play: not built"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

TEST(Play, BadScenarioIsReportedBeforeTheScreenIsTaken) {
  SKIP_WITHOUT_PLAY();
  Sandbox box;
  box.WriteFile("broken.scn", "BEGIN_SHIPS\nBase1:QOR\n");
  Tmux tmux(box);
  ASSERT_TRUE(tmux.Start("broken.scn"));
  std::string status;
  ASSERT_TRUE(tmux.WaitForStatus(&status));
  EXPECT_EQ(status, "2");
  EXPECT_NE(box.ReadFile("play.err").find("broken.scn:"), std::string::npos)
      << box.ReadFile("play.err");
  EXPECT_EQ(box.ReadFile("tty.after"), box.ReadFile("tty.before"));
}

}  // namespace
