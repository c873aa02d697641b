// A DLL on the runtime, for runtime_test.exe: its global objects, a local
// static and DllMain note in one log when they run, so that the test sees
// the order of start-up and, through a reporter it hands in, of shut-down.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

typedef void(__cdecl* Reporter)(const char* event);

namespace {

char startLog[256];
Reporter reporter = nullptr;
int liveObjects = 0;

void Note(const char* event) {
  const size_t used = std::strlen(startLog);
  std::snprintf(startLog + used, sizeof startLog - used, "%s;", event);
}

void Report(const char* event) {
  if (reporter != nullptr) reporter(event);
}

class Tracked {
 public:
  explicit Tracked(const char* name) : name_(name) {
    ++liveObjects;
    char event[32];
    std::snprintf(event, sizeof event, "construct %s", name_);
    Note(event);
  }
  ~Tracked() {
    --liveObjects;
    char event[32];
    std::snprintf(event, sizeof event, "destroy %s", name_);
    Report(event);
  }
  const char* name() const { return name_; }

 private:
  const char* name_;
};

Tracked first("first");
Tracked second("second");

const Tracked& LocalStatic() {
  static Tracked local("local");
  return local;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char event[48];
    std::snprintf(event, sizeof event, "attach with %d objects", liveObjects);
    Note(event);
  } else if (reason == DLL_PROCESS_DETACH) {
    char event[48];
    std::snprintf(event, sizeof event, "detach with %d objects", liveObjects);
    Report(event);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) const char* ProbeStartLog() { return startLog; }

extern "C" __declspec(dllexport) void ProbeSetReporter(Reporter r) { reporter = r; }

// Asks for the local static twice: it is made on the first call only.
extern "C" __declspec(dllexport) int ProbeLocalStatic() {
  const Tracked* a = &LocalStatic();
  const Tracked* b = &LocalStatic();
  return a == b && std::strcmp(a->name(), "local") == 0 ? liveObjects : -1;
}

// The DLL's own heap: an object made and destroyed through new and delete.
extern "C" __declspec(dllexport) int ProbeHeap() {
  Tracked* t = new (std::nothrow) Tracked("heap");
  if (t == nullptr) return -1;
  const int during = liveObjects;
  delete t;
  return during * 10 + liveObjects;
}
