// The probe host's world: plain records of vessels, their attachments,
// animations and beacons, the debug line, the clock, the focus, and a log of
// what the host's default callbacks were asked. Everything a check looks at
// is here, in the host's own terms.
#pragma once

#include <cstddef>

#include "hostapi.h"

constexpr int kMaxVessels = 16;
constexpr int kMaxAttachments = 16;
constexpr int kMaxAnimations = 48;
constexpr int kMaxComponents = 96;
constexpr int kMaxBeacons = 8;
constexpr int kMaxMeshes = 4;
constexpr int kNameSize = 64;

struct AttachmentRecord {
  Vessel* owner;
  bool toparent;
  VECTOR3 pos, dir, rot;
  char id[16];
  AttachmentRecord* partner;  // the point at the other end, while attached
};

struct AnimationRecord {
  double state;
  int components;
};

struct ComponentRecord {
  UINT animation;
  double state0, state1;
  MGROUP_TRANSFORM* transform;
};

// The host's record of one vessel; VESSEL points at it.
class Vessel {
 public:
  char name[kNameSize];
  char className[kNameSize];
  VESSEL* iface;    // what the module returned, or the host's own plain interface
  void* callbacks;  // the VESSEL2 object of a module's vessel: its vtable first
  bool plain;       // iface belongs to the host
  VECTOR3 pos;      // global; the reference body sits at the origin
  VECTOR3 vel;
  VECTOR3 angularVel;
  MATRIX3 rot;  // local to global
  bool landed;

  double size, emptyMass;
  VECTOR3 touchdown[3];
  bool transponder;
  int classCapsCalls;  // setters of the class set-up called

  AttachmentRecord attachments[kMaxAttachments];
  int attachmentCount;
  AnimationRecord animations[kMaxAnimations];
  int animationCount;
  ComponentRecord components[kMaxComponents];
  int componentCount;
  BEACONLIGHTSPEC* beacons[kMaxBeacons];
  int beaconCount;
  const char* meshes[kMaxMeshes];
  unsigned short meshVisibility[kMaxMeshes];
  int meshCount;

  int parsedLines;  // scenario lines handed back to the host's default parser
  char parsedText[512];
  void* parsedStatus;

  // What the crew add-on's exchange record told a crew vessel at creation.
  bool exchangeRead;
  char exchangeName[40];
  int exchangeAge, exchangePulse, exchangeWeight;
};

// A vessel block being read by clbkLoadStateEx.
struct ScenarioReader {
  const char* next;
  char line[256];
};

// A vessel block being written by clbkSaveState.
struct ScenarioWriter {
  char text[2048];
  size_t length;
  bool overflow;
};

namespace probe {

// The vessels, in creation order (deleting one closes the gap).
int VesselCount();
Vessel* VesselAt(int index);
Vessel* Find(OBJHANDLE handle);  // null for a handle the host never gave
Vessel* FindByName(const char* name);
Vessel* NewRecord(const char* name, const char* className, const VECTOR3& pos);
void DeleteRecord(Vessel* v);

// Counts host calls that came with a handle the host does not know.
void NoteBadHandle(const char* where);
int BadHandleCount();
const char* LastBadHandle();

// The clock the host advances frame by frame.
struct Clock {
  double simt, simdt, mjd;
};
Clock& TheClock();

// What the host's default callbacks of VESSEL2 were last asked, and of whom.
void NoteDefault(const void* self, const char* format, ...);
const char* LastDefault();
const void* LastDefaultSelf();
int DefaultDrawHudCalls();
void CountDefaultDrawHud();

// InitLib, called by the module's DllMain.
HINSTANCE InitLibInstance();
int InitLibCalls();
void NoteInitLib(HINSTANCE instance);

// Focus changes go to the module's vessels through their callback slot.
Vessel* FocusVessel();
Vessel* SetFocusVessel(Vessel* v);

// Meshes loaded through oapiLoadMeshGlobal, by name.
int MeshLoads();
const char* MeshName(MESHHANDLE mesh);

// The crew vessel's stand-in reads the crew add-on's exchange record, as
// the crew add-on does when it makes the vessel.
void ReadCrewExchange(Vessel* crew);

}  // namespace probe
