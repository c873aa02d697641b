// Live play in the terminal through curses. The terminal is given back in
// every way play can end: quitting, the end of the process, an interrupt,
// and a crash of the simulation (the signal is raised again afterwards, so
// the crash still shows as one).
#include "play.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "demo_files.h"
#include "keys.h"
#include "play_screen.h"
#include "view.h"
#include "working_folder.h"
#include "world.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

constexpr double kStep = 0.02;            // simulated seconds per frame
constexpr int kWaitMs = 30;               // longest wait for a key between two screens
constexpr int kMaxFramesPerScreen = 400;  // beyond this the simulation drops behind
const int kSpeeds[] = {1, 10, 100};

volatile std::sig_atomic_t g_screenTaken = 0;

void GiveBackTerminal() {
  if (!g_screenTaken) return;
  g_screenTaken = 0;
  endwin();
}

void Say(const char* text) {
  ssize_t unused = write(STDERR_FILENO, text, std::strlen(text));
  (void)unused;
}

// An interrupt or a crash: give the terminal back, then let the signal do
// what it would have done.
void OnSignal(int sig) {
  GiveBackTerminal();
  if (sig == SIGINT || sig == SIGTERM || sig == SIGHUP)
    Say("qorsim play: interrupted; the terminal is restored\n");
  else
    Say("qorsim play: the simulation crashed; the terminal is restored\n");
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void CatchSignals() {
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                         SIGABRT, SIGBUS,  SIGFPE, SIGILL};
  for (int sig : signals) {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = OnSignal;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(sig, &a, nullptr);
  }
}

short InkPair(Ink ink) {
  switch (ink) {
    case Ink::Title:
      return 1;
    case Ink::Heading:
      return 2;
    case Ink::HudCamera:
      return 3;
    case Ink::HudPads:
      return 4;
    case Ink::Done:
      return 5;
    case Ink::Moving:
      return 6;
    case Ink::Alert:
      return 7;
    default:
      return 0;
  }
}

void SetUpColours() {
  if (!has_colors()) return;
  start_color();
  use_default_colors();
  init_pair(1, COLOR_BLACK, COLOR_CYAN);
  init_pair(2, COLOR_CYAN, -1);
  init_pair(3, COLOR_RED, -1);   // the HUD's camera line is red
  init_pair(4, COLOR_BLUE, -1);  // its pad lines are blue
  init_pair(5, COLOR_GREEN, -1);
  init_pair(6, COLOR_YELLOW, -1);
  init_pair(7, COLOR_MAGENTA, -1);
}

void Draw(const std::vector<ScreenText>& texts) {
  erase();
  for (const ScreenText& t : texts) {
    attr_t attr = t.ink == Ink::Heading || t.ink == Ink::Title ? A_BOLD : A_NORMAL;
    if (t.ink == Ink::Dim) attr = A_DIM;
    short pair = InkPair(t.ink);
    if (has_colors() && pair) attr |= COLOR_PAIR(pair);
    attron(attr);
    mvaddnstr(t.row, t.col, t.text.c_str(), static_cast<int>(t.text.size()));
    attroff(attr);
  }
  refresh();
}

// A key of the base pressed and released, as the host delivers it.
std::string PressBaseKey(const std::string& name) {
  KeyPress k;
  std::string error;
  if (!ParseKey(name, &k, &error)) return error;
  char state[256];
  FillKeyboardState(k, state);
  sim::World& w = sim::World::Get();
  int down = w.KeyDown(k.code, state);
  w.KeyUp(k.code, state);
  const BaseKey* key = FindBaseKey(k.code);
  return k.name + ": " + (key ? key->meaning : "not a key of the base") + ", returned " +
         std::to_string(down);
}

struct Player {
  bool quit = false;
  int speed = 0;  // index into kSpeeds
  bool paused = false;
  std::string lastKey;
};

std::string LetterName(int ch) { return std::string(1, static_cast<char>(ch)); }

void HandleKey(Player& p, int ch) {
  if (ch == KEY_F(10) || ch == 17) {  // F10, Ctrl+Q
    p.quit = true;
  } else if (ch == ' ') {
    p.paused = !p.paused;
  } else if (ch == '+' || ch == '=') {
    if (p.speed + 1 < static_cast<int>(sizeof kSpeeds / sizeof kSpeeds[0])) ++p.speed;
  } else if (ch == '-' || ch == '_') {
    if (p.speed > 0) --p.speed;
  } else if (ch == 27) {
    // Esc alone, or Alt with a key (the terminal sends Esc before it).
    timeout(0);
    int next = getch();
    timeout(kWaitMs);
    if (next != ERR && next < 128 && std::isalnum(next))
      p.lastKey = PressBaseKey("alt+" + LetterName(next));
    else
      p.lastKey = PressBaseKey("Esc");
  } else if (ch >= 1 && ch <= 26) {
    p.lastKey = PressBaseKey("ctrl+" + LetterName('A' + ch - 1));
  } else if (ch < 128 && std::isdigit(ch)) {
    p.lastKey = PressBaseKey(LetterName(ch));
  } else if (ch < 128 && std::isalpha(ch)) {
    p.lastKey = PressBaseKey((std::isupper(ch) ? "shift+" : "") + LetterName(ch));
  } else if (ch != KEY_RESIZE) {
    p.lastKey = "that key is not one of the base's or of play";
  }
}

// Ctrl+S and Ctrl+Q must reach play instead of stopping the terminal's output.
void NoFlowControl() {
  struct termios t;
  if (tcgetattr(STDIN_FILENO, &t) != 0) return;
  t.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
  tcsetattr(STDIN_FILENO, TCSANOW, &t);
  def_prog_mode();
}

int Loop(const std::string& title) {
  Player p;
  BaseWatcher watcher;
  sim::World& world = sim::World::Get();
  auto last = std::chrono::steady_clock::now();
  double owed = 0;
  while (!p.quit) {
    PlayStatus status;
    status.scenario = title;
    status.speed = kSpeeds[p.speed];
    status.paused = p.paused;
    status.lastKey = p.lastKey;
    Draw(ComposeScreen(watcher.Look(), status, LINES, COLS));
    int ch = getch();  // waits at most kWaitMs for a key
    if (ch != ERR) HandleKey(p, ch);
    auto now = std::chrono::steady_clock::now();
    double wall = std::chrono::duration<double>(now - last).count();
    last = now;
    if (p.paused) continue;
    owed += wall * kSpeeds[p.speed];
    int frames = 0;
    while (owed >= kStep && frames < kMaxFramesPerScreen) {
      world.Frame(kStep);
      owed -= kStep;
      ++frames;
    }
    if (frames == kMaxFramesPerScreen) owed = 0;
  }
  return 0;
}

}  // namespace

int RunPlay(const PlayOptions& options) {
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) {
    std::fprintf(stderr,
                 "qorsim play: %s is not a terminal; play draws on a terminal and reads its "
                 "keys (for a transcript use qorsim run SCENARIO --script FILE)\n",
                 isatty(STDOUT_FILENO) ? "standard input" : "standard output");
    return 2;
  }
  FolderOptions folder_options;
  folder_options.installDir = options.installDir;
  folder_options.crewAddon = options.crewAddon;
  folder_options.soundVariant = options.sound;
  std::string caller = fs::current_path().string(), error, inside;
  WorkingFolder folder;
  if (!folder.Make(folder_options, &error)) {
    std::fprintf(stderr, "qorsim play: %s\n", error.c_str());
    return 2;
  }
  if (options.scenario.empty()) {
    std::ofstream out(fs::path(folder.Dir()) / kDemoScenarioName, std::ios::binary);
    out << kDemoScenarioText;
    inside = kDemoScenarioName;
  } else if (!folder.Bring(options.scenario, &inside, &error)) {
    std::fprintf(stderr, "qorsim play: %s\n", error.c_str());
    return 2;
  }
  sim::World& world = sim::World::Get();
  if (!world.SetWorkingFolder(folder.Dir(), &error) || !world.LoadScenario(inside, &error)) {
    std::fprintf(stderr, "qorsim play: %s\n", error.c_str());
    world.Clear();
    std::error_code ec;
    fs::current_path(caller, ec);
    return 2;
  }

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    std::fprintf(stderr, "qorsim play: this terminal (TERM=%s) is not one curses knows\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    world.Clear();
    return 2;
  }
  g_screenTaken = 1;
  std::atexit(GiveBackTerminal);
  CatchSignals();
  set_escdelay(25);
  cbreak();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  timeout(kWaitMs);
  NoFlowControl();
  SetUpColours();

  int status = Loop(options.scenario.empty() ? std::string("the demo scenario") : options.scenario);
  double clock = world.SimTime();
  GiveBackTerminal();
  delscreen(screen);
  std::printf("qorsim play: quit at %.2f s of simulated time\n", clock);
  world.Clear();
  std::error_code ec;
  fs::current_path(caller, ec);
  return status;
}

}  // namespace qorsim
