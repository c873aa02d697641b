#include "termination.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <pthread.h>
#include <unistd.h>

#include <thread>
#endif

#include "exit_status.h"

namespace qorsim {

namespace {

std::string g_folder;
void (*g_restore)() = nullptr;

// The watching thread and the main thread share the two above.
#if defined(_WIN32)
struct Lock {
  Lock() {}  // the handler runs once, and the process then ends
};
#else
pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
struct Lock {
  Lock() { pthread_mutex_lock(&g_mutex); }
  ~Lock() { pthread_mutex_unlock(&g_mutex); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};
#endif

// Runs outside a signal handler, so it may touch the file system; the main
// thread may still be writing into the folder, hence a few tries.
void CleanUp() {
  Lock lock;
  if (g_restore) g_restore();
  if (g_folder.empty()) return;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    if (!std::filesystem::exists(g_folder, ec)) break;
  }
}

#if defined(_WIN32)
// The C runtime runs the handler on a thread of its own.
void OnSignal(int sig) {
  CleanUp();
  std::_Exit(Code(ExitStatus::kSignalBase) + sig);
}
#endif

}  // namespace

void WatchTerminationSignals() {
#if defined(_WIN32)
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
#else
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::thread([set] {
    int sig = 0;
    while (sigwait(&set, &sig) != 0) {
    }
    CleanUp();
    // Ends as the signal would have, so that the caller sees it.
    std::signal(sig, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(Code(ExitStatus::kSignalBase) + sig);
  }).detach();
#endif
}

void RemoveOnTermination(const std::string& folder) {
  Lock lock;
  g_folder = folder;
}

void RestoreOnTermination(void (*restore)()) {
  Lock lock;
  g_restore = restore;
}

}  // namespace qorsim
