// Live play as a person uses it: qorsim play in a terminal under tmux, keys
// sent, the screen read back. Each test has a tmux server of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "qorsim_process.h"

namespace {

using std::chrono::milliseconds;

// A detached tmux session of a fixed size on a private server.
class Tmux {
 public:
  explicit Tmux(const Sandbox& box) : box_(box) {
    static int count = 0;
    socket_ = "qortest-" + std::to_string(getpid()) + "-" + std::to_string(++count);
  }
  ~Tmux() { Tmux::Run("kill-server"); }

  // Runs the play wrapper: it notes the terminal settings before and after
  // play, play's pid and its exit status, then keeps the pane open. The
  // wrapper survives an interrupt (`trap :` leaves play the default).
  bool Start(const std::string& play_args, int cols = 120, int rows = 44) {
    std::filesystem::create_directories(box_.Path("tmp"));
    box_.WriteFile("play.sh",
                   "trap : INT\n"
                   "stty -g > tty.before\n"
                   "sh -c 'echo $$ > play.pid; exec " +
                       Quoted(QORSIM_PATH) + " play " + play_args +
                       " 2> play.err'\n"
                       "echo $? > play.status\n"
                       "stty -g > tty.after\n"
                       "sleep 600\n");
    return Run("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
               " -s play \"cd " + Quoted(box_.Dir()) + " && TMPDIR=" + Quoted(box_.Path("tmp")) +
               " sh play.sh\"");
  }
  bool Keys(const std::string& keys) { return Run("send-keys -t play " + keys); }
  std::string Screen() {
    std::string file = box_.Path("screen.txt");
    Run("capture-pane -p -t play > " + Quoted(file));
    return box_.ReadFile("screen.txt");
  }
  // Waits up to 10 s for the screen to satisfy `ok`; returns the last screen.
  bool WaitFor(const std::function<bool(const std::string&)>& ok, std::string* screen) {
    for (int i = 0; i < 200; ++i) {
      *screen = Screen();
      if (ok(*screen)) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }
  bool WaitForText(const std::string& text, std::string* screen) {
    return WaitFor([&](const std::string& s) { return s.find(text) != std::string::npos; }, screen);
  }
  // play's exit status as the wrapper saw it, once play has ended and the
  // wrapper has noted the terminal settings after it.
  bool WaitForStatus(std::string* status) {
    for (int i = 0; i < 200; ++i) {
      *status = box_.ReadFile("play.status");
      if (!status->empty() && !box_.ReadFile("tty.after").empty()) {
        while (!status->empty() && status->back() == '\n') status->pop_back();
        return true;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

 private:
  bool Run(const std::string& args) {
    std::string command = "env -u TMUX tmux -L " + socket_ + " -f /dev/null " + args;
    return std::system((command + " 2>/dev/null").c_str()) == 0;
  }
  const Sandbox& box_;
  std::string socket_;
};

bool PlayAvailable(std::string* why) {
#if !QOR_PLAY_BUILT
  *why = "qorsim was built without curses (Debian: libncurses-dev), so without play";
  return false;
#endif
  if (!ToolPresent("tmux -V")) {
    *why = "tmux is missing (Debian: tmux); live play goes untested";
    return false;
  }
  return true;
}

#define SKIP_WITHOUT_PLAY()                        \
  do {                                             \
    std::string why;                               \
    if (!PlayAvailable(&why)) GTEST_SKIP() << why; \
  } while (0)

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

  tmux.Keys("C-q");
  std::string status;
  ASSERT_TRUE(tmux.WaitForStatus(&status));
  EXPECT_EQ(status, "0");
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
  tmux.Keys("C-q");
  std::string status;
  ASSERT_TRUE(tmux.WaitForStatus(&status));
  EXPECT_EQ(status, "0");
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
  }
}

TEST(Play, RefusesWhenItsOutputIsNotATerminal) {
  Sandbox box;
  QorsimResult r = RunQorsim(box, "play");
#if QOR_PLAY_BUILT
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("qorsim play: standard output is not a terminal"), std::string::npos)
      << r.err;
#else
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("qorsim play: not built"), std::string::npos) << r.err;
#endif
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
