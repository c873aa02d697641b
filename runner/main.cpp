// qorsim: runs a scenario in the stand-in host, then a script of keys, frames
// and expectations, and prints what happened; alone, it tells the demo. The
// exit statuses are those of exit_status.h.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "command_line.h"
#include "demo.h"
#include "exit_status.h"
#include "play.h"
#include "run_scenario.h"
#include "termination.h"
#include "working_folder.h"

int main(int argc, char** argv) {
  using qorsim::Action;
  qorsim::WatchTerminationSignals();
  // A file system refusal (no temporary folder, a path too long) is an
  // error of the run, not a crash.
  try {
    const qorsim::CommandLine line =
        qorsim::ParseCommandLine(std::vector<std::string>(argv + (argc > 0), argv + argc));
    const std::string install = qorsim::InstallDir(argc > 0 ? argv[0] : "qorsim");
    // A scenario named that the caller's folder lacks may be a bundled one.
    qorsim::Options options = line.options;
    options.scenario = qorsim::FindScenario(options.scenario, qorsim::FindInstall(install));
    switch (line.action) {
      case Action::kDemo:
        return qorsim::Code(qorsim::RunDemo(options, install));
      case Action::kPlay:
        return qorsim::Code(qorsim::RunPlay(options, install));
      case Action::kRun:
        return qorsim::Code(qorsim::RunScenario(options, install));
      case Action::kScenarios:
        return qorsim::Code(qorsim::ListScenarios(install, std::cout, std::cerr));
      case Action::kHelp:
      case Action::kVersion:
      case Action::kMan:
      case Action::kRefuse:
        break;
    }
    return qorsim::Code(qorsim::Answer(line, std::cout, std::cerr));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qorsim: %s\n", e.what());
    return qorsim::Code(qorsim::ExitStatus::kError);
  }
}
