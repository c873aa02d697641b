// qorsim as a person starts it: a process in the sandbox, its temporary
// working folders in the sandbox's tmp/, its output in files there.
//
// The qorsim under test is the one built beside the tests, unless
// QOR_QORSIM names another build of it (the Windows one, with the shipped
// QOR.dll), started through QOR_QORSIM_LAUNCHER (Wine) when that is set.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sandbox.h"

struct QorsimResult {
  int status = -1;
  std::string out, err;
  double seconds = 0;  // wall time of the run
};

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

inline bool ToolPresent(const std::string& probe) {
  return std::system((probe + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string FromEnvironment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

inline const std::string& QorsimPath() {
  static const std::string path = FromEnvironment("QOR_QORSIM", QORSIM_PATH);
  return path;
}

// The Windows build: its files end in .exe, and it prints Windows paths.
inline bool QorsimIsWindows() {
  const std::string& path = QorsimPath();
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

// A path of this machine as qorsim prints it: under Wine the root is drive Z:.
inline std::string AsPrinted(const std::string& path) {
  if (!QorsimIsWindows()) return path;
  std::string printed = "Z:" + path;
  for (char& c : printed)
    if (c == '/') c = '\\';
  return printed;
}

// The path of this machine that qorsim printed as `printed`.
inline std::string FromPrinted(const std::string& printed) {
  if (!QorsimIsWindows() || printed.compare(0, 3, "Z:\\") != 0) return printed;
  std::string path = printed.substr(2);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

// The build folder of the qorsim under test: its modules/ and plugins/ lie there.
inline std::filesystem::path QorsimBuild() {
  return std::filesystem::path(QorsimPath()).parent_path();
}

// The words that start `qorsim` (a copy of it when named), ready for a
// shell, with `tmp` as its temporary folder. Windows takes that folder from
// TEMP and TMP, which Wine passes on from WINETEMP and WINETMP; Wine keeps
// its own files in TMPDIR, so that stays where it was.
inline std::string QorsimCommand(const std::string& tmp, const std::string& qorsim = QorsimPath()) {
  const std::string launcher = FromEnvironment("QOR_QORSIM_LAUNCHER", "");
  const std::string start = (launcher.empty() ? "" : Quoted(launcher) + " ") + Quoted(qorsim);
  if (!QorsimIsWindows()) return "TMPDIR=" + Quoted(tmp) + " " + start;
  const std::string windows = Quoted(AsPrinted(tmp));
  return "WINETEMP=" + windows + " WINETMP=" + windows + " " + start;
}

// Windows ends its lines with CR LF; the tests read lines.
inline std::string Lines(std::string text) {
  if (!QorsimIsWindows()) return text;
  std::string lf;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
  return lf;
}

inline QorsimResult RunQorsim(const Sandbox& box, const std::string& args,
                              const std::string& qorsim = QorsimPath()) {
  std::filesystem::create_directories(box.Path("tmp"));
  std::string command = "cd " + Quoted(box.Dir()) + " && " +
                        QorsimCommand(box.Path("tmp"), qorsim) + " " + args +
                        " >qorsim.out 2>qorsim.err </dev/null";
  auto start = std::chrono::steady_clock::now();
  int raw = std::system(command.c_str());
  QorsimResult r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Lines(box.ReadFile("qorsim.out"));
  r.err = Lines(box.ReadFile("qorsim.err"));
  return r;
}
