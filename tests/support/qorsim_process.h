// qorsim as a person starts it: a process in the sandbox, its temporary
// working folders in the sandbox's tmp/, its output in files there.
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

inline QorsimResult RunQorsim(const Sandbox& box, const std::string& args,
                              const std::string& qorsim = QORSIM_PATH) {
  std::filesystem::create_directories(box.Path("tmp"));
  std::string command = "cd " + Quoted(box.Dir()) + " && TMPDIR=" + Quoted(box.Path("tmp")) + " " +
                        Quoted(qorsim) + " " + args + " >qorsim.out 2>qorsim.err </dev/null";
  auto start = std::chrono::steady_clock::now();
  int raw = std::system(command.c_str());
  QorsimResult r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = box.ReadFile("qorsim.out");
  r.err = box.ReadFile("qorsim.err");
  return r;
}
