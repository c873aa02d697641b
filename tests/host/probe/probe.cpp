// HostProbe: a vessel class for the host's tests. It logs each callback as
// "NAME:Event ..." and acts on these lines of its scenario block:
//   ON_STEP DELETE OTHER   delete vessel OTHER in its first clbkPostStep
//   ON_STEP CREATE OTHER   create a HostProbe OTHER in its first clbkPostStep
//   ON_KEY DELETE OTHER    delete vessel OTHER when a key reaches it
// Every other line goes to the host's parser.
#include <cstdio>
#include <cstring>
#include <string>

#include "hostapi.h"

namespace {

// Turns the host's calls on a vessel into text lines, gathered in one buffer that the probes share
// and ProbeTakeLog hands over and empties. ovcInit makes the vessel; clbkLoadStateEx then reads
// its block, keeps the names from ON_ lines in string slots and passes the rest on. The step and
// key callbacks act on a slot when it is not empty, so a line must be loaded before the step or
// key that uses it.
std::string probeLog;

void Log(const std::string& name, const std::string& event) {
  probeLog += name + ":" + event + "\n";
}

// A name longer than 63 characters is cut to leave room for the terminator; a null handle gives an
// empty name.
std::string NameOf(OBJHANDLE h) {
  char buf[64];
  oapiGetObjectName(h, buf, sizeof(buf));
  return buf;
}

// Gives the first match in index order, or nullptr when no vessel has the name.
OBJHANDLE Find(const std::string& name) {
  for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
    OBJHANDLE h = oapiGetVesselByIndex(static_cast<int>(i));
    if (NameOf(h) == name) return h;
  }
  return nullptr;
}

class Probe final : public VESSEL2 {
 public:
  // The name is copied at construction, so later entries, Exit among them, need no further call to
  // the host.
  Probe(OBJHANDLE h, int fmodel) : VESSEL2(h, fmodel), name_(GetName()) { Log(name_, "Init"); }
  ~Probe() { Log(name_, "Exit"); }

  void clbkSetClassCaps(FILEHANDLE) override { Log(name_, "SetClassCaps"); }
  void clbkLoadStateEx(FILEHANDLE scn, void* status) override {
    char* line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
      Log(name_, std::string("Line ") + line);
      char verb[16] = {}, what[16] = {}, other[64] = {};
      if (std::sscanf(line, "%15s %15s %63s", verb, what, other) == 3 &&
          std::strncmp(verb, "ON_", 3) == 0) {
        // Each slot holds one name, so a later line of the same kind replaces the earlier one.
        std::string& slot = std::strcmp(verb, "ON_KEY") == 0   ? keyDelete_
                            : std::strcmp(what, "DELETE") == 0 ? stepDelete_
                                                               : stepCreate_;
        slot = other;
        continue;
      }
      ParseScenarioLineEx(line, status);
    }
  }
  void clbkSetStateEx(const void* status) override {
    Log(name_, "SetStateEx");
    VESSEL2::clbkSetStateEx(status);
  }
  void clbkPostCreation() override { Log(name_, "PostCreation"); }
  void clbkFocusChanged(bool getfocus, OBJHANDLE hNew, OBJHANDLE hOld) override {
    Log(name_,
        "Focus " + std::to_string(getfocus ? 1 : 0) + " " + NameOf(hNew) + " " + NameOf(hOld));
  }
  void clbkVisualCreated(VISHANDLE, int refcount) override {
    Log(name_, "Visual " + std::to_string(refcount));
  }
  void clbkPreStep(double, double, double) override { Log(name_, "PreStep"); }
  void clbkPostStep(double, double simdt, double) override {
    Log(name_, "PostStep");
    if (!stepDelete_.empty()) {
      const bool ok = oapiDeleteVessel(Find(stepDelete_));
      // The count is read after the delete, so the entry shows whether the host drops the vessel
      // at once or later.
      Log(name_, "Deleted " + stepDelete_ + " " + std::to_string(ok) + " count " +
                     std::to_string(oapiGetVesselCount()));
      stepDelete_.clear();
    }
    if (!stepCreate_.empty()) {
      // The new vessel starts from this one's own status.
      VESSELSTATUS vs;
      GetStatus(vs);
      OBJHANDLE made = oapiCreateVessel(stepCreate_.c_str(), "HostProbe", vs);
      Log(name_, "Created " + NameOf(made));
      stepCreate_.clear();
    }
  }
  int clbkConsumeBufferedKey(DWORD key, bool down, char* kstate) override {
    // The mask keeps the index below 256, and the unsigned cast logs 0x80 as 128 rather than -128.
    Log(name_, "Key " + std::to_string(key) + " " + std::to_string(down ? 1 : 0) + " " +
                   std::to_string(static_cast<unsigned char>(kstate[key & 0xFF])));
    if (!keyDelete_.empty()) {
      oapiDeleteVessel(Find(keyDelete_));
      // Looked up again after the delete: the last word is empty if the vessel is already gone.
      Log(name_, "KeyDeleted " + keyDelete_ + " " + NameOf(Find(keyDelete_)));
    }
    return 1;
  }

 private:
  std::string name_;
  std::string stepDelete_, stepCreate_, keyDelete_;
};

}  // namespace

DLLCLBK VESSEL* ovcInit(OBJHANDLE hvessel, int flightmodel) {
  return new Probe(hvessel, flightmodel);
}
DLLCLBK void ovcExit(VESSEL* vessel) { delete static_cast<Probe*>(vessel); }
DLLCLBK int GetModuleVersion() { return 1; }

// The log since the last call, for the tests.
DLLCLBK const char* ProbeTakeLog() {
  // Static, so the returned pointer stays valid until the next call overwrites the text.
  static std::string taken;
  taken = probeLog;
  probeLog.clear();
  return taken.c_str();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) InitLib(instance);
  return TRUE;
}
