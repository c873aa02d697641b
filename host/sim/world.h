// The stand-in host's own face: what the runner and the tests use to build a
// world, drive it frame by frame and key by key, and look at it the way the
// real host's renderer and user would. Modules never include this header;
// they see only host/api.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hostapi.h"

namespace sim {

// What the host's debug line (oapiDebugString) holds, terminator included.
constexpr int kDebugLineSize = 256;

// Every host call a vessel can make, for the per-frame budget checks.
enum class HostCall : int {
  CreateAnimation,
  AddAnimationComponent,
  SetAnimation,
  CreateAttachment,
  AttachmentCount,
  GetAttachmentHandle,
  GetAttachmentId,
  GetAttachmentParams,
  SetAttachmentParams,
  GetAttachmentStatus,
  AttachChild,
  DetachChild,
  DockCount,
  GetDockHandle,
  GetDockStatus,
  GetHandle,
  GetName,
  GetClassNameA,
  GetStatus,
  GroundContact,
  GetHorizonAirspeedVector,
  GetRotationMatrix,
  SetRotationMatrix,
  GetAngularVel,
  Local2Global,
  Global2Local,
  Local2Rel,
  GlobalRot,
  GetEmptyMass,
  SetEmptyMass,
  ClassSetup,  // any of the class set-up calls (SetSize ... SetMeshVisibilityMode)
  oapiGetVesselCount,
  oapiGetVesselByIndex,
  oapiGetVesselInterface,
  oapiGetGlobalPos,
  oapiGetObjectName,
  oapiCreateVessel,
  oapiDeleteVessel,
  oapiGetEmptyMass,
  oapiSetEmptyMass,
  oapiGetFocusObject,
  oapiSetFocusObject,
  oapiDebugString,
  oapiGetSimStep,
  oapiRand,
  oapiLoadMeshGlobal,
  oapiReadScenario_nextline,
  oapiWriteScenario_string,
  ParseScenarioLineEx,
  SaveDefaultState,
  Count
};
OAPIFUNC const char* HostCallName(HostCall c);

struct OAPIFUNC CallCounts {
  uint64_t n[static_cast<int>(HostCall::Count)] = {};
  uint64_t operator[](HostCall c) const { return n[static_cast<int>(c)]; }
  uint64_t Total() const;
};

struct HudFont {
  int height = 16;
  int aveCharWidth = 7;
};

// One TextOutA call on the HUD surface.
struct HudText {
  int x = 0;
  int y = 0;
  COLORREF color = 0;
  std::string text;  // exactly `length` bytes as passed
  int length = 0;
  bool drawn = true;  // what TextOutA returned: the device context took the text
};

// A class module as the host loaded it, and what its load hook did then.
struct ModuleView {
  std::string className;
  std::string file;        // the module file
  void* handle = nullptr;  // its instance handle
  int initLibOwn = 0;      // InitLib calls with its own instance handle while it loaded
  int initLibOther = 0;    // InitLib calls with any other handle meanwhile
  bool versioned = false;  // it exports GetModuleVersion
  int version = 0;         // what GetModuleVersion said when the host asked at the load
};

// What taking a class module out of the process showed.
struct UnloadView {
  std::string file;
  bool left = false;  // the file is no longer loaded into the process
  int hostCalls = 0;  // host calls (InitLib, oapi*, VESSEL) made while it left
};

struct AttachmentView {
  ATTACHMENTHANDLE handle = nullptr;
  bool toparent = false;
  std::string id;
  VECTOR3 pos{}, dir{}, rot{};
  bool loose = false;
  OBJHANDLE attached = nullptr;  // parent side: the child it holds; child side: its parent
};

struct DockView {
  DOCKHANDLE handle = nullptr;
  VECTOR3 pos{}, dir{}, rot{};
  OBJHANDLE mate = nullptr;
  int matePort = -1;
};

// What the class set-up told the host, for checking the values a vessel declares.
struct ClassCapsView {
  double size = 0, emptyMass = 0;
  double cw[4] = {};
  double wingAspect = 0, wingEffectiveness = 0;
  VECTOR3 crossSections{}, rotDrag{}, pmi{};
  bool pitchMomentScaleSet = false, bankMomentScaleSet = false;
  double pitchMomentScale = 0, bankMomentScale = 0;
  double trimScale = 0;
  double friction[2] = {};
  bool touchdownSet = false;
  VECTOR3 touchdown[3] = {};
  bool transponder = false;
  struct Mesh {
    std::string name;
    VECTOR3 offset{};
    unsigned visibilityMode = 0;
  };
  std::vector<Mesh> meshes;
};

struct CameraView {
  VECTOR3 offset{};
  VECTOR3 direction{0, 0, 1};
  bool directionSet = false;  // false while the host's default direction stands
};

// A vessel entering or leaving the index list (World::Vessels), as the
// list's journal tells it.
struct ListChange {
  uint64_t mark = 0;           // the list's mark once the change was made
  OBJHANDLE vessel = nullptr;  // once it left, the record may be gone or made over
  bool entered = false;        // false: it left
  // The mark at which it entered: the list stands in the order of these.
  uint64_t listed = 0;
  std::string name, className;
};

// The one world of the process; every oapi call acts on it.
class OAPIFUNC World {
 public:
  static World& Get();

  // Empties the world (every vessel goes through ovcExit), resets the clock,
  // the focus and the debug line. Loaded modules stay loaded, as they do in a
  // host between simulations.
  void Clear();
  // The end of the session, as the host closes: the world emptied, then every
  // module and the sound add-on unloaded, so that nothing holds the working
  // folder's files (Windows keeps a loaded library's file from being deleted).
  void Close();

  // The working folder is the process's current directory; module files are
  // looked up in its modules/ folder. At each call the host also loads
  // OrbiterSound.dll into the process when the folder holds one (after
  // unloading the one it loaded before).
  bool SetWorkingFolder(const std::string& dir, std::string* error);
  std::string WorkingFolder() const;
  // The sound add-on loaded by SetWorkingFolder, or null.
  void* SoundAddonHandle() const;
  // How many times the sound add-on has been loaded: each load starts with
  // an empty record of its calls.
  uint64_t SoundAddonLoads() const;
  // Every module instance that called InitLib, in call order.
  std::vector<HINSTANCE> InitLibCalls() const;
  // The loaded module of a class (false when none is loaded), and whether it
  // exports `name`, looked up as a module looks itself up.
  bool ModuleOf(const std::string& className, ModuleView* out) const;
  bool ModuleExports(const std::string& className, const std::string& name) const;
  // Takes a class module out of the process, as a host does when it is done
  // with it; refused while a vessel of the class exists. The next vessel of
  // the class loads it again.
  bool UnloadModule(const std::string& className, UnloadView* out, std::string* error);

  // Reads a scenario (replacing the world). Every error of the file is found
  // in the one pass, each "FILE:LINE: ..." in the order of the lines; on any
  // error the world is empty: no vessel of the file stays or runs.
  bool LoadScenario(const std::string& path, std::vector<std::string>* errors);
  // The same, with the errors one a line in *error.
  bool LoadScenario(const std::string& path, std::string* error);
  // Writes the current world to a new file that then replaces `path`; on a
  // failure the old file is left as it was. A file loaded into the process as
  // a module is refused. A value a scenario cannot hold (infinite, or not a
  // number) is written as the nearest it can, and `notes` says so, a line each.
  bool SaveScenario(const std::string& path, std::string* error,
                    std::vector<std::string>* notes = nullptr);
  // The lines of h's scenario block as its clbkSaveState writes them now,
  // without the leading blanks; nothing is written to a file.
  std::vector<std::string> SavedLines(OBJHANDLE h);
  // "FILE:LINE: ..." for every block line that reached the host's own parser
  // and meant nothing to it, since the last LoadScenario began; taken, they
  // are gone.
  std::vector<std::string> TakeScenarioWarnings();
  // Why the vessel's module left a line that the host does not know either:
  // asked as the module hands the line over, so that it sees the vessel as
  // the module has it then. Its answer, when not empty, takes the place of
  // "line not understood" in the warning. Empty: no reason is asked.
  using LeftLineReason = std::function<std::string(OBJHANDLE vessel, const std::string& line)>;
  void SetLeftLineReason(LeftLineReason reason);

  // Creates a vessel as a scenario block NAME:CLASS with these lines would;
  // on a failure *error holds every error of the lines, one a line.
  OBJHANDLE CreateVesselFromLines(const std::string& name, const std::string& className,
                                  const std::vector<std::string>& lines, std::string* error);

  // Host-side view of the vessels, in index order.
  std::vector<OBJHANDLE> Vessels() const;
  // The index list's journal. Each vessel that enters or leaves the list
  // raises its mark by one (a Clear: one for each vessel, in list order).
  // While a watch is open every change is kept, with the vessel's name and
  // class; when the last watch closes they are dropped, so that an unwatched
  // world keeps none. ListWatch below opens one for a scope.
  uint64_t ListMark() const;
  void WatchList();
  void UnwatchList();
  // The changes made after `mark`, oldest first: all of them when the mark
  // was taken with a watch open and that watch is open still.
  std::vector<ListChange> ListChangesSince(uint64_t mark) const;
  OBJHANDLE VesselByName(const std::string& name) const;  // nullptr when absent
  bool IsVessel(OBJHANDLE h) const;                       // alive vessel
  std::string NameOf(OBJHANDLE h) const;
  std::string ClassOf(OBJHANDLE h) const;
  VESSEL* InterfaceOf(OBJHANDLE h) const;

  // Motion and contact, as the simulation holds them.
  VECTOR3 GlobalPos(OBJHANDLE h) const;
  VECTOR3 GlobalVel(OBJHANDLE h) const;
  MATRIX3 Rotation(OBJHANDLE h) const;
  VECTOR3 AngularVel(OBJHANDLE h) const;
  bool Landed(OBJHANDLE h) const;
  void SetGlobalPos(OBJHANDLE h, const VECTOR3& p);
  void SetGlobalVel(OBJHANDLE h, const VECTOR3& v);
  void SetRotation(OBJHANDLE h, const MATRIX3& r);
  void SetAngularVel(OBJHANDLE h, const VECTOR3& w);
  void SetLanded(OBJHANDLE h, bool landed);
  void SetGroundContact(OBJHANDLE h, bool contact);
  void SetHorizonAirspeed(OBJHANDLE h, const VECTOR3& v);
  // Puts h at `local` of base's frame, at rest relative to base, turned as base.
  void Place(OBJHANDLE h, OBJHANDLE base, const VECTOR3& local);
  // Position and velocity of h in base's frame.
  void StatusIn(OBJHANDLE h, OBJHANDLE base, VECTOR3* pos, VECTOR3* vel) const;

  // One frame: the clock advances by dt, free vessels move, every vessel's
  // clbkPostStep runs in index order, attached children follow their parents,
  // and vessels deleted during the frame are destroyed.
  void Frame(double dt);
  // Only h's clbkPostStep, called as a frame calls it (the clock advances by
  // dt first), and nothing else of a frame: no vessel moves, no other vessel
  // steps. For measuring what one vessel does per frame.
  void StepVessel(OBJHANDLE h, double dt);
  double SimTime() const;
  double LastStep() const;
  void SeedRand(uint64_t seed);

  // Keyboard: a buffered key to the focus vessel; returns what the vessel
  // returned (0 when no vessel has the focus).
  int KeyDown(DWORD key, const char* kstate /*256 bytes or null*/);
  int KeyUp(DWORD key, const char* kstate);

  OBJHANDLE Focus() const;
  void SetFocus(OBJHANDLE h);  // clbkFocusChanged to the old and the new focus
  // Makes a visual for h: clbkVisualCreated (refcount counts the visuals made).
  void CreateVisual(OBJHANDLE h);

  // Animations, in creation order (index 0 is the first CreateAnimation).
  int AnimationCount(OBJHANDLE h) const;
  double AnimationState(OBJHANDLE h, int index) const;
  // Where point p of mesh group `group` of mesh `mesh` stands now, in the
  // vessel frame, after every component that moves that group, through its
  // parent chain, at the current states.
  VECTOR3 GroupPoint(OBJHANDLE h, UINT mesh, UINT group, const VECTOR3& p) const;
  // The transforms the host holds for h, for checking shared and own components.
  std::vector<const MGROUP_TRANSFORM*> AnimationComponents(OBJHANDLE h) const;

  std::vector<AttachmentView> Attachments(OBJHANDLE h) const;
  bool FindAttachment(OBJHANDLE h, const std::string& id, AttachmentView* out) const;
  std::vector<DockView> Docks(OBJHANDLE h) const;
  int AddDock(OBJHANDLE h, const VECTOR3& pos, const VECTOR3& dir, const VECTOR3& rot);
  bool Dock(OBJHANDLE a, int portA, OBJHANDLE b, int portB, std::string* error);

  std::vector<const BEACONLIGHTSPEC*> Beacons(OBJHANDLE h) const;
  CameraView Camera(OBJHANDLE h) const;
  const ClassCapsView& ClassCaps(OBJHANDLE h) const;
  double EmptyMass(OBJHANDLE h) const;

  // The host's debug line as shown, and whether anything was written past it.
  const char* DebugLine() const;
  bool DebugLineIntact() const;

  // Draws h's HUD on a fresh surface with this font and returns the texts.
  std::vector<HudText> DrawHud(OBJHANDLE h, const HudFont& font);
  // How often VESSEL2's default clbkDrawHUD ran for h (the host's own HUD).
  int DefaultHudDraws(OBJHANDLE h) const;

  // Whether this host counts the calls modules make (the build option
  // QOR_HOST_COUNTS). A host that does not answers Calls with zeros, and
  // UnloadView::hostCalls stays 0.
  static bool Counting();
  // Host calls made by each vessel's module since the last reset.
  const CallCounts& Calls(OBJHANDLE h) const;
  void ResetCalls();
};

// A watch of the index list for a scope: what entered and left since it opened.
class ListWatch {
 public:
  ListWatch() : mark_(Open()) {}
  ~ListWatch() { World::Get().UnwatchList(); }
  ListWatch(const ListWatch&) = delete;
  ListWatch& operator=(const ListWatch&) = delete;
  uint64_t mark() const { return mark_; }
  std::vector<ListChange> Changes() const { return World::Get().ListChangesSince(mark_); }

 private:
  static uint64_t Open() {
    World::Get().WatchList();
    return World::Get().ListMark();
  }
  uint64_t mark_;
};

}  // namespace sim
