// What the base shows, read the way the host sees it: animation states,
// attachments, beacons, camera, HUD texts, the debug line, the vessels and
// the crew lines the base writes when saved. The narrated demo, live play and
// the picture all read the base through this one view.
#pragma once

#include <string>
#include <vector>

#include "base_layout.h"
#include "world.h"

namespace qorsim {

enum class MechanismKind { PadLift, PadHatch, PadDoors, AirlockDoor, MainDoor };

// One moving part of the base: the animation (1-based, in the base's creation
// order) whose state is its position, 0 closed or down to 1 open or up.
struct Mechanism {
  const char* name;  // "pad 1 doors", "main door"
  MechanismKind kind;
  int pad;  // 1..5 for the pad and pad airlock mechanisms, 0 for the main door
  int animation;
};
constexpr int kMechanismCount = 21;
// In the order the base steps them: lifts, hatches, doors of pads 1 to 5,
// the pad airlock doors 1 to 5, the main door.
extern const Mechanism kMechanisms[kMechanismCount];

// The base's layout in its own frame (metres): the pads and the airlocks.
struct PadSite {
  double x, z;            // pad centre, where its attachment point stands
  double pivotX, pivotZ;  // the point the two door leaves turn about
  double doorAngleDeg;    // turn of the first leaf when open; the second turns the other way
};
extern const PadSite kPadSites[5];

struct AirlockSite {
  const char* name;  // "Airlock1"
  float box[6];      // xmin, xmax, ymin, ymax, zmin, zmax
  VECTOR3 eva;       // where a member on EVA steps out
};
extern const AirlockSite kAirlockSites[5];

// The base's keys, as its key handler knows them.
struct BaseKey {
  DWORD code;           // the host's scan code
  const char* key;      // "K", "Esc"
  const char* brief;    // for a help line: "attach"
  const char* meaning;  // for a narration: "hold fast a visiting ship on the selected pad"
};
constexpr int kBaseKeyCount = 17;
extern const BaseKey kBaseKeys[kBaseKeyCount];
const BaseKey* FindBaseKey(DWORD code);  // null for a key the base does not use

constexpr double kLiftTravel = qor::layout::kLiftTravel;
constexpr double kPadBaseHeight = qor::layout::kPadBaseHeight;

// What a mechanism is doing, as told by its motion between two looks.
enum class Motion { Closed, Open, Opening, Closing, Halted, Unknown };
const char* MotionName(Motion m);  // "Closed", "Open", "Opening", "Closing", "halted", "part open"

struct MechanismView {
  const Mechanism* what = nullptr;
  double position = 0;
  Motion motion = Motion::Closed;
};

struct PadView {
  int number = 0;    // 1..5
  std::string held;  // the vessel the pad's attachment point holds, "" for none
  VECTOR3 point{};   // the pad's attachment point, base frame
  VECTOR3 beacon{};  // where the pad's beacon stands
  bool beaconLit = false;
  double lift = 0, hatch = 0, doors = 0;  // positions
};

// The crew airlock as the base publishes it on its attachment "UMmu".
struct CrewAirlockView {
  bool published = false;
  float box[6] = {};
  int door = 0;  // 0 closed, 1 open
  int reserve = 0;
  int freeSeats = 0;
  int active = -1;  // index of the airlock whose box it is, -1 when none matches
};

struct CrewMemberView {
  std::string role, name;
  int age = 0, pulse = 0, weight = 0;
};

struct VesselView {
  std::string name, className;
  VECTOR3 pos{};  // in the base's frame
  bool landed = false;
  bool focus = false;
  int heldOnPad = 0;     // 1..5 when a pad of the base holds it
  std::string parent;    // the vessel it hangs on, if any
  std::string dockedTo;  // a vessel it is docked with, if any
  bool crew = false;     // a crew vessel (class beginning "UMmu")
};

struct BaseView {
  bool found = false;
  std::string name;
  double clock = 0;
  bool focus = false;   // the base has the focus
  std::string message;  // the host's debug line
  MechanismView mechanisms[kMechanismCount];
  PadView pads[5];
  int selectedPad = 0;     // 1..5, from the HUD block; 0 when not shown
  int cameraView = -1;     // 0..7, from the HUD block
  std::string cameraName;  // the view's name as the HUD shows it
  sim::CameraView camera;
  std::vector<sim::HudText> hud;
  std::vector<std::string> hudRows;  // the HUD block as rows of text
  CrewAirlockView airlock;
  std::vector<CrewMemberView> roster;  // from the base's crew lines
  double emptyMass = 0;
  std::vector<VesselView> vessels;  // every other vessel, in index order
};

// The base to show: the focus vessel when it is a base, else the first base.
OBJHANDLE FindBase();

// Reads the base now. Keeps the last positions, so that a mechanism's motion
// is told by how it moved since the previous look at a later clock.
class BaseWatcher {
 public:
  BaseView Look(const sim::HudFont& font = sim::HudFont());
  // Forgets the history, e.g. when the world was replaced.
  void Reset();

 private:
  bool seen_ = false;
  double clock_ = 0;
  double positions_[kMechanismCount] = {};
  Motion motions_[kMechanismCount] = {};
};

// A single look with no history: positions between the ends read as Unknown.
BaseView LookAtBase(const sim::HudFont& font = sim::HudFont());

// The HUD texts as rows of characters: each text at its pixel column.
std::vector<std::string> HudRows(const std::vector<sim::HudText>& texts, const sim::HudFont& font);

// "[######----]  60%"
std::string Bar(double position, int width);

std::string Percent(double position);  // "60%"

}  // namespace qorsim
