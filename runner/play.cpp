// Live play in the terminal through curses. The terminal is given back in
// every way play can end: quitting, the end of the process, an interrupt,
// and a crash of the simulation (the signal is raised again afterwards, so
// the crash still shows as one).
#include "play.h"

#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base_layout.h"
#include "demo.h"
#include "demo_files.h"
#include "keys.h"
#include "picture.h"
#include "play_screen.h"
#include "sound_probe.h"
#include "stage.h"
#include "termination.h"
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

// A crash: give the terminal back, then let the signal do what it would
// have done.
void OnSignal(int sig) {
  GiveBackTerminal();
  Say("qorsim play: the simulation crashed; the terminal is restored\n");
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// Ctrl+C, SIGTERM and SIGHUP are watched on a thread of termination.cpp,
// which also removes the working folder. curses belongs to the main thread,
// which would take the screen again at its next getch: it is asked to give
// the terminal back itself, and only when it does not answer in time (a long
// frame) does this thread do it.
std::atomic<bool> g_endAsked{false}, g_endDone{false};

void OnTermination() {
  if (!g_screenTaken) return;
  g_endAsked = true;
  for (int i = 0; i < 100 && !g_endDone; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!g_endDone) GiveBackTerminal();
  Say("qorsim play: interrupted; the terminal is restored\n");
}

// On the main thread: the process is about to end by a signal.
void AnswerTermination() {
  if (!g_endAsked) return;
  GiveBackTerminal();
  g_endDone = true;
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

void CatchSignals() {
  RestoreOnTermination(OnTermination);
  const int signals[] = {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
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

// The crew member a base has selected. The base keeps it to itself and
// saves no line of it, but it answers keys 1 and 2 on its message line with
// "Slot N ... Selected", and starts again from slot 0 when a member leaves
// (EVA, eject, transfer): play follows it from those.
struct Selection {
  int slot = 0;                       // a base starts at slot 0
  std::multiset<std::string> aboard;  // as the last look saw them
};

struct Player {
  bool quit = false;
  int speed = 0;  // index into kSpeeds
  bool paused = false;
  bool help = false;
  std::string lastKey;
  std::string caller;   // the folder play was started from
  bool reload = false;  // the world was replaced: the watcher starts again
  std::deque<std::string> log;
  std::string lastMessage;
  // A crew member walking: by name, as the vessel goes when taken in.
  std::string walker;
  double walkX = 0, walkZ = 0;                  // direction in the base's frame
  int page = 0, pages = 1;                      // of the panels, or of the help while it shows
  int panelPage = 0;                            // the page of panels to go back to from the help
  std::map<std::string, Selection> selections;  // by the base's name
  // A key 1 or 2 went to this base: its answer is watched for a few frames.
  std::string selectingOn;
  int selectFrames = 0;
  std::string messageAtSelect;
};

constexpr int kAnswerFrames = 25;  // half a simulated second

// "Slot N ... Selected" on the message line: N, else -1.
int SelectedSlot(const std::string& message) {
  int slot = -1;
  if (std::sscanf(message.c_str(), "Slot %d", &slot) != 1 ||
      message.find("Selected") == std::string::npos)
    return -1;
  return slot;
}

// After a key 1 or 2 to a base, its answer gives its selection: the first
// new "Slot N" answer, or the one standing when the wait ends (the same
// answer again when the selection stayed). Called after the key and after
// each frame, so that a later message of the same screen hides no answer.
void NoteSelection(Player& p) {
  if (p.selectingOn.empty()) return;
  const std::string message = sim::World::Get().DebugLine();
  const int slot = SelectedSlot(message);
  const bool answered = message != p.messageAtSelect;
  if ((answered || p.selectFrames <= 0) && slot >= 0) p.selections[p.selectingOn].slot = slot;
  if (answered || p.selectFrames-- <= 0) p.selectingOn.clear();
}

// A member who was aboard is gone: the base starts again from slot 0.
int FollowSelection(Player& p, const BaseView& v) {
  if (!v.found) return -1;
  Selection& s = p.selections[v.name];
  std::multiset<std::string> aboard;
  for (const CrewMemberView& m : v.roster) aboard.insert(m.role + " " + m.name);
  for (const std::string& m : s.aboard)
    if (aboard.count(m) < s.aboard.count(m)) s.slot = 0;
  s.aboard = aboard;
  return s.slot;
}

// A key pressed and released on the vessel that has the focus, as the host
// delivers it.
std::string PressKey(Player& p, const std::string& name) {
  KeyPress k;
  std::string error;
  if (!ParseKey(name, &k, &error)) return error;
  char state[256];
  FillKeyboardState(k, state);
  sim::World& w = sim::World::Get();
  OBJHANDLE focus = w.Focus();
  const bool base = focus && w.ClassOf(focus) == "QOR";
  p.selectingOn.clear();
  if (base && (k.code == qor::layout::kKey1 || k.code == qor::layout::kKey2)) {
    p.selectingOn = w.NameOf(focus);
    p.selectFrames = kAnswerFrames;
    p.messageAtSelect = w.DebugLine();
  }
  int down = w.KeyDown(k.code, state);
  w.KeyUp(k.code, state);
  NoteSelection(p);
  const std::string to = focus ? w.NameOf(focus) : std::string("nobody");
  if (base) {
    const BaseKey* key = FindBaseKey(k.code);
    return k.name + ": " + (key ? key->meaning : "not a key of the base") + ", returned " +
           std::to_string(down);
  }
  return k.name + " to " + to + ", returned " + std::to_string(down);
}

constexpr double kWalkingPace = 1.5;  // m/s

bool IsCrew(OBJHANDLE h) {
  return h && sim::World::Get().ClassOf(h).compare(0, qor::layout::kCrewClassLength,
                                                   qor::layout::kCrewClass) == 0;
}

// The base whose frame the member walks in: the nearest one.
OBJHANDLE NearestBase(OBJHANDLE h) {
  sim::World& w = sim::World::Get();
  OBJHANDLE best = nullptr;
  double bestDistance = 0;
  for (OBJHANDLE b : w.Vessels()) {
    if (w.ClassOf(b) != "QOR") continue;
    VECTOR3 pos, vel;
    w.StatusIn(h, b, &pos, &vel);
    const double d = pos.x * pos.x + pos.y * pos.y + pos.z * pos.z;
    if (!best || d < bestDistance) {
      best = b;
      bestDistance = d;
    }
  }
  return best;
}

// An arrow sets the focused member walking that way; the same arrow again
// stops them.
void Walk(Player& p, double x, double z, const char* way) {
  sim::World& w = sim::World::Get();
  OBJHANDLE focus = w.Focus();
  if (!IsCrew(focus)) {
    p.lastKey = "the arrows walk a crew member (class UMmu); Tab gives one the focus";
    return;
  }
  const std::string name = w.NameOf(focus);
  if (p.walker == name && p.walkX == x && p.walkZ == z) {
    p.walker.clear();
    p.lastKey = name + " stops";
    return;
  }
  p.walker = name;
  p.walkX = x;
  p.walkZ = z;
  p.lastKey = name + " walks " + way + " at 1.5 m/s (the same arrow stops)";
}

void StepWalker(Player& p, double dt) {
  if (p.walker.empty()) return;
  sim::World& w = sim::World::Get();
  OBJHANDLE h = w.VesselByName(p.walker);
  OBJHANDLE base = h ? NearestBase(h) : nullptr;
  if (!h || !base) {
    p.walker.clear();
    return;
  }
  VECTOR3 pos, vel;
  w.StatusIn(h, base, &pos, &vel);
  // Along the ground: the height in the base's frame stays.
  pos.x += p.walkX * kWalkingPace * dt;
  pos.z += p.walkZ * kWalkingPace * dt;
  w.Place(h, base, pos);
}

void Log(Player& p, const std::string& line) {
  p.log.push_back(line);
  while (p.log.size() > 50) p.log.pop_front();
}

std::vector<std::string> HelpScreen() {
  sim::World& w = sim::World::Get();
  OBJHANDLE focus = w.Focus();
  std::vector<std::string> lines;
  const std::string name = focus ? w.NameOf(focus) : std::string("nobody");
  const std::string cls = focus ? w.ClassOf(focus) : std::string();
  lines.push_back("keys of " + name + " (" + cls + "), which has the focus:");
  if (cls == "QOR") {
    for (const BaseKey& k : kBaseKeys)
      lines.push_back(std::string("  ") + k.key + "  " + k.meaning);
    lines.push_back("  Ctrl or Alt with a key acts like the key");
  } else if (cls == "Visitor") {
    for (int i = 0; i < kVisitorKeyCount; ++i)
      lines.push_back(std::string("  ") + kVisitorKeys[i].key + "  " + kVisitorKeys[i].meaning);
  } else if (IsCrew(focus)) {
    lines.push_back(
        "  arrows  walk north, south, west, east at 1.5 m/s in the nearest base's frame");
    lines.push_back("          (the same arrow again stops)");
  } else {
    lines.push_back("  letters, digits and Esc go to it as the host delivers them");
  }
  lines.push_back("");
  lines.push_back("keys of play:");
  for (int i = 0; i < kPlayKeyCount; ++i)
    lines.push_back(std::string("  ") + kPlayKeys[i].key + "  " + kPlayKeys[i].meaning);
  lines.push_back("");
  lines.push_back("on the screen:");
  lines.push_back("  the keys line shows the keys of the vessel with the focus, then play's");
  lines.push_back(
      "  page N of M at the top: the panels that do not all fit are on other pages, named "
      "there; PgDn and PgUp show them");
  lines.push_back("  * in PADS marks the selected pad, as the base's HUD gives it");
  lines.push_back(
      "  * in ROSTER marks the selected member, as play follows it: the base answers 1 and 2 "
      "with \"Slot N ... Selected\", and starts again from slot 0 when a member leaves");
  lines.push_back("  LOG: the newest messages and sound calls; its heading tells how many show");
  return lines;
}

void NextFocus(Player& p) {
  sim::World& w = sim::World::Get();
  std::vector<OBJHANDLE> all = w.Vessels();
  if (all.empty()) return;
  size_t at = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == w.Focus()) at = i + 1;
  OBJHANDLE next = all[at % all.size()];
  w.SetFocus(next);
  p.lastKey = "Tab: " + w.NameOf(next) + " has the focus";
}

// Save, load and the picture work beside the caller, so that they outlast
// the working folder.
void SaveBeside(Player& p) {
  std::string error;
  const std::string file = (fs::path(p.caller) / "qorsim-play.scn").string();
  p.lastKey = sim::World::Get().SaveScenario(file, &error) ? "F2: scenario saved to qorsim-play.scn"
                                                           : "F2: cannot save: " + error;
  Log(p, p.lastKey);
}

void LoadBeside(Player& p) {
  std::string error;
  const fs::path file = fs::path(p.caller) / "qorsim-play.scn";
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    p.lastKey = "F3: no qorsim-play.scn to load (F2 saves it)";
  } else if (sim::World::Get().LoadScenario(file.string(), &error)) {
    p.lastKey = "F3: qorsim-play.scn loaded";
    p.reload = true;
  } else {
    // A scenario's errors come a line each; the status line takes them in one.
    for (size_t at = error.find('\n'); at != std::string::npos; at = error.find('\n', at))
      error.replace(at, 1, "; ");
    p.lastKey = "F3: cannot load: " + error;
  }
  Log(p, p.lastKey);
}

void PictureBeside(Player& p) {
  std::string error;
  const std::string file = (fs::path(p.caller) / "qorsim-play.svg").string();
  BaseView view = LookAtBase();
  p.lastKey = WritePicture(file, view, &error) ? "F5: picture drawn to qorsim-play.svg"
                                               : "F5: cannot draw the picture: " + error;
  Log(p, p.lastKey);
}

std::string LetterName(int ch) { return std::string(1, static_cast<char>(ch)); }

// PgDn, PgUp: the next, previous page of the panels or of the help.
void TurnPage(Player& p, int by) {
  const int to = std::max(0, std::min(p.page + by, p.pages - 1));
  const char* what = p.help ? " of the help" : "";
  const std::string key = by > 0 ? "PgDn: " : "PgUp: ";
  if (to == p.page)
    p.lastKey = key + (p.pages == 1 ? std::string("everything is on one page")
                                    : std::string(by > 0 ? "the last page" : "the first page") +
                                          what + " already shows");
  else
    p.lastKey = key + "page " + std::to_string(to + 1) + " of " + std::to_string(p.pages) + what;
  p.page = to;
}

void HandleKey(Player& p, int ch) {
  if (p.help && (ch == KEY_NPAGE || ch == KEY_PPAGE)) {
    TurnPage(p, ch == KEY_NPAGE ? 1 : -1);
    return;
  }
  if (p.help && ch != KEY_RESIZE) {
    p.help = false;
    p.page = p.panelPage;
    if (ch != KEY_F(10) && ch != 17) return;
  }
  if (ch == KEY_F(10) || ch == 17) {  // F10, Ctrl+Q
    p.quit = true;
  } else if (ch == '?' || ch == KEY_F(1)) {
    p.help = true;
    p.panelPage = p.page;
    p.page = 0;
  } else if (ch == KEY_NPAGE || ch == KEY_PPAGE) {
    TurnPage(p, ch == KEY_NPAGE ? 1 : -1);
  } else if (ch == '\t') {
    NextFocus(p);
  } else if (ch == KEY_UP) {
    Walk(p, 0, 1, "north (+z)");
  } else if (ch == KEY_DOWN) {
    Walk(p, 0, -1, "south (-z)");
  } else if (ch == KEY_LEFT) {
    Walk(p, -1, 0, "west (-x)");
  } else if (ch == KEY_RIGHT) {
    Walk(p, 1, 0, "east (+x)");
  } else if (ch == KEY_F(2)) {
    SaveBeside(p);
  } else if (ch == KEY_F(3)) {
    LoadBeside(p);
  } else if (ch == KEY_F(5)) {
    PictureBeside(p);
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
      p.lastKey = PressKey(p, "alt+" + LetterName(next));
    else
      p.lastKey = PressKey(p, "Esc");
  } else if (ch >= 1 && ch <= 26 && ch != '\t') {
    p.lastKey = PressKey(p, "ctrl+" + LetterName('A' + ch - 1));
  } else if (ch < 128 && std::isdigit(ch)) {
    p.lastKey = PressKey(p, LetterName(ch));
  } else if (ch < 128 && std::isalpha(ch)) {
    p.lastKey = PressKey(p, (std::isupper(ch) ? "shift+" : "") + LetterName(ch));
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

// Sound calls join the log as the demo tells them: one by one, or more
// than three at once (a load) in one line, by name.
void LogSoundCalls(Player& p, const std::vector<std::string>& calls) {
  if (calls.size() <= 3) {
    for (const std::string& call : calls) Log(p, NamedSoundCall(call));
    return;
  }
  std::set<std::string> names;
  std::string list;
  for (const std::string& call : calls) {
    const std::string name = call.substr(0, call.find(' '));
    if (names.insert(name).second) list += (list.empty() ? "" : ", ") + name;
  }
  Log(p, "sound " + std::to_string(calls.size()) + " calls: " + list);
}

// New messages and sound calls join the log.
void WatchLog(Player& p) {
  const std::string message = sim::World::Get().DebugLine();
  if (message != p.lastMessage && !message.empty()) Log(p, "message: " + message);
  p.lastMessage = message;
  LogSoundCalls(p, probe::TakeSoundCalls());
}

FocusKind KindOf(OBJHANDLE h) {
  if (!h) return FocusKind::None;
  const std::string cls = sim::World::Get().ClassOf(h);
  if (cls == "QOR") return FocusKind::Base;
  if (cls == "Visitor") return FocusKind::Visitor;
  return IsCrew(h) ? FocusKind::Crew : FocusKind::Other;
}

ExitStatus Loop(const std::string& title, const std::string& caller, const std::string& sound) {
  Player p;
  p.caller = caller;
  Log(p, sound);
  BaseWatcher watcher;
  sim::World& world = sim::World::Get();
  auto last = std::chrono::steady_clock::now();
  double owed = 0;
  while (!p.quit) {
    AnswerTermination();
    PlayStatus status;
    status.scenario = title;
    status.speed = kSpeeds[p.speed];
    status.paused = p.paused;
    status.lastKey = p.lastKey;
    if (p.reload) {
      watcher.Reset();
      p.reload = false;
      // A base loaded afresh starts from slot 0.
      p.selections.clear();
      p.selectingOn.clear();
    }
    BaseView view = watcher.Look();
    WatchLog(p);
    status.selectedMember = FollowSelection(p, view);
    OBJHANDLE focus = world.Focus();
    status.focus = focus ? world.NameOf(focus) : "";
    status.focusKind = KindOf(focus);
    status.help = p.help;
    status.page = p.page;
    if (p.help) status.helpLines = HelpScreen();
    status.log.assign(p.log.begin(), p.log.end());
    PlayScreen screen = ComposeScreen(view, status, LINES, COLS);
    p.page = screen.page;
    p.pages = screen.pages;
    Draw(screen.texts);
    int ch = getch();  // waits at most kWaitMs for a key
    AnswerTermination();
    if (ch != ERR) HandleKey(p, ch);
    auto now = std::chrono::steady_clock::now();
    double wall = std::chrono::duration<double>(now - last).count();
    last = now;
    if (p.paused) continue;
    owed += wall * kSpeeds[p.speed];
    int frames = 0;
    while (owed >= kStep && frames < kMaxFramesPerScreen) {
      StepWalker(p, kStep);
      world.Frame(kStep);
      NoteSelection(p);
      owed -= kStep;
      ++frames;
    }
    if (frames == kMaxFramesPerScreen) owed = 0;
  }
  return ExitStatus::kDone;
}

}  // namespace

ExitStatus RunPlay(const Options& options, const std::string& installDir) {
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) {
    std::fprintf(stderr,
                 "qorsim play: %s is not a terminal; play draws on a terminal and reads its "
                 "keys (for a transcript use qorsim run SCENARIO --script FILE)\n",
                 isatty(STDOUT_FILENO) ? "standard input" : "standard output");
    return ExitStatus::kError;
  }
  FolderOptions folder_options;
  folder_options.installDir = installDir;
  folder_options.crewAddon = options.crewAddon;
  folder_options.soundVariant = options.sound;
  // Unless told another, play runs with the sound add-on the demo runs with,
  // where it is beside qorsim.
  const fs::path demoSound =
      fs::path(FindInstall(installDir).plugins) / kDemoSoundVariant / "OrbiterSound.dll";
  std::error_code ec;
  const bool soundAsTheDemo = options.sound.empty() && fs::is_regular_file(demoSound, ec);
  if (soundAsTheDemo) folder_options.soundVariant = kDemoSoundVariant;
  Stage stage({"qorsim play: ", false});
  if (!stage.Make(folder_options)) return ExitStatus::kError;
  if (options.scenario.empty()) {
    // Unchecked: a scenario that did not come whole is told by the load.
    stage.CarryScenario(kDemoScenarioName, kDemoScenarioText);
  } else if (!stage.Bring(options.scenario)) {
    return ExitStatus::kError;
  }
  if (!stage.Open()) return ExitStatus::kError;
  stage.TellWarnings();
  // The log opens with the sound add-on play runs with; the calls of the
  // load are only counted, as the demo leaves them out.
  const size_t setUpCalls = probe::TakeSoundCalls().size();
  std::string sound;
  if (folder_options.soundVariant.empty())
    sound = std::string("sound: no add-on (the demo's, ") + kDemoSoundVariant +
            ", is not beside qorsim; --sound VARIANT picks one)";
  else if (!probe::SoundAddonLoaded())
    sound = "sound: the add-on " + folder_options.soundVariant + " was not loaded by the host";
  else
    sound = "sound: the add-on " + folder_options.soundVariant +
            (soundAsTheDemo ? ", as the demo runs (--sound VARIANT picks another)" : "") + ", " +
            std::to_string(setUpCalls) + " calls at the load";

  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    std::fprintf(stderr, "qorsim play: this terminal (TERM=%s) is not one curses knows\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    return ExitStatus::kError;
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

  sim::World& world = sim::World::Get();
  ExitStatus status =
      Loop(options.scenario.empty() ? std::string("the demo scenario") : options.scenario,
           stage.Caller(), sound);
  double clock = world.SimTime();
  RestoreOnTermination(nullptr);
  GiveBackTerminal();
  delscreen(screen);
  std::printf("qorsim play: quit at %.2f s of simulated time\n", clock);
  return status;
}

}  // namespace qorsim
