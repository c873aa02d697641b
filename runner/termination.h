// Ctrl+C, SIGTERM and SIGHUP end qorsim as they would any program, but first
// take away the working folder (unless kept) and give back the terminal.
#pragma once

#include <string>

namespace qorsim {

// Called first thing in main, before any thread exists, so that the signals
// reach only the thread that watches for them.
void WatchTerminationSignals();

// The folder to remove should the process be ended; empty: none.
void RemoveOnTermination(const std::string& folder);

// Gives the terminal back before the process ends; null: nothing to do.
void RestoreOnTermination(void (*restore)());

}  // namespace qorsim
