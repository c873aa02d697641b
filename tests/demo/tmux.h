// qorsim play in a terminal under tmux, for the tests that play it as a
// person does: a private tmux server, keys sent, the screen read back.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "qorsim_process.h"

namespace tmuxtest {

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
                       Quoted(QorsimPath()) + " play " + play_args +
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
  // Quits play as a person does (Ctrl+Q); its exit status, or empty when it
  // did not end.
  std::string Quit() {
    Keys("C-q");
    std::string status;
    return WaitForStatus(&status) ? status : "";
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

// Play is built where curses is: on Linux when libncurses-dev was there; the
// Windows build has none.
inline bool PlayBuilt() { return QOR_PLAY_BUILT && !QorsimIsWindows(); }

inline bool PlayAvailable(std::string* why) {
  if (QorsimIsWindows()) {
    *why = "the Windows build of qorsim has no live play";
    return false;
  }
  if (!PlayBuilt()) {
    *why = "qorsim was built without curses (Debian: libncurses-dev), so without play";
    return false;
  }
  if (!ToolPresent("tmux -V")) {
    *why = "tmux is missing (Debian: tmux); live play goes untested";
    return false;
  }
  return true;
}

#define SKIP_WITHOUT_PLAY()                                  \
  do {                                                       \
    std::string why;                                         \
    if (!tmuxtest::PlayAvailable(&why)) GTEST_SKIP() << why; \
  } while (0)

}  // namespace tmuxtest
