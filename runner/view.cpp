/*
 * Takes a snapshot of the base and the vessels around it from the simulated world, and formats
 * parts of it as text. Read does the gathering: it asks the world for animations, attachments,
 * beacons, HUD texts and saved lines, and the smaller readers decode what the base publishes
 * through them. A single snapshot holds positions but no direction of movement. BaseWatcher
 * therefore remembers the positions and clock of its last look and compares them with the new
 * ones, while LookAtBase keeps nothing and can tell only the end positions from the rest.
 */
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "base_layout.h"

namespace qorsim {

namespace {

sim::World& W() { return sim::World::Get(); }

const char kBaseClass[] = "QOR";
using qor::layout::kCrewAirlockId;

}  // namespace

namespace layout = qor::layout;

// Each mechanism by the first of its animations; all of a mechanism's
// animations stand at its position.
const Mechanism kMechanisms[kMechanismCount] = {
    {"pad 1 lift", MechanismKind::PadLift, 1, layout::PadLiftAnimation(0)},
    {"pad 2 lift", MechanismKind::PadLift, 2, layout::PadLiftAnimation(1)},
    {"pad 3 lift", MechanismKind::PadLift, 3, layout::PadLiftAnimation(2)},
    {"pad 4 lift", MechanismKind::PadLift, 4, layout::PadLiftAnimation(3)},
    {"pad 5 lift", MechanismKind::PadLift, 5, layout::PadLiftAnimation(4)},
    {"pad 1 hatch", MechanismKind::PadHatch, 1, layout::PadHatchAnimation(0)},
    {"pad 2 hatch", MechanismKind::PadHatch, 2, layout::PadHatchAnimation(1)},
    {"pad 3 hatch", MechanismKind::PadHatch, 3, layout::PadHatchAnimation(2)},
    {"pad 4 hatch", MechanismKind::PadHatch, 4, layout::PadHatchAnimation(3)},
    {"pad 5 hatch", MechanismKind::PadHatch, 5, layout::PadHatchAnimation(4)},
    {"pad 1 doors", MechanismKind::PadDoors, 1, layout::PadDoorsAnimation(0)},
    {"pad 2 doors", MechanismKind::PadDoors, 2, layout::PadDoorsAnimation(1)},
    {"pad 3 doors", MechanismKind::PadDoors, 3, layout::PadDoorsAnimation(2)},
    {"pad 4 doors", MechanismKind::PadDoors, 4, layout::PadDoorsAnimation(3)},
    {"pad 5 doors", MechanismKind::PadDoors, 5, layout::PadDoorsAnimation(4)},
    {"airlock 1 door", MechanismKind::AirlockDoor, 1, layout::AirlockDoorAnimation(0)},
    {"airlock 2 door", MechanismKind::AirlockDoor, 2, layout::AirlockDoorAnimation(1)},
    {"airlock 3 door", MechanismKind::AirlockDoor, 3, layout::AirlockDoorAnimation(2)},
    {"airlock 4 door", MechanismKind::AirlockDoor, 4, layout::AirlockDoorAnimation(3)},
    {"airlock 5 door", MechanismKind::AirlockDoor, 5, layout::AirlockDoorAnimation(4)},
    {"main door", MechanismKind::MainDoor, 0, layout::kMainDoorRightAnimation},
};

namespace {

// Flattens the layout's pad record, with the door pivot as plain x and z, into the type the viewer
// uses.
constexpr PadSite SiteOf(const layout::PadSite& p) {
  return {p.x, p.z, p.doorPivot.x, p.doorPivot.z, p.doorAngle};
}

// The box is narrowed to float here because ReadAirlock compares it for exact equality with a
// published box narrowed the same way.
constexpr AirlockSite SiteOf(const layout::Airlock& a) {
  return {
      a.name,
      {static_cast<float>(a.box[0]), static_cast<float>(a.box[1]), static_cast<float>(a.box[2]),
       static_cast<float>(a.box[3]), static_cast<float>(a.box[4]), static_cast<float>(a.box[5])},
      {{a.evaPosition.x, a.evaPosition.y, a.evaPosition.z}}};
}

}  // namespace

const PadSite kPadSites[layout::kPadCount] = {
    SiteOf(layout::kPads[0]), SiteOf(layout::kPads[1]), SiteOf(layout::kPads[2]),
    SiteOf(layout::kPads[3]), SiteOf(layout::kPads[4]),
};

const AirlockSite kAirlockSites[layout::kAirlockCount] = {
    SiteOf(layout::kAirlocks[0]), SiteOf(layout::kAirlocks[1]), SiteOf(layout::kAirlocks[2]),
    SiteOf(layout::kAirlocks[3]), SiteOf(layout::kAirlocks[4]),
};

const BaseKey kBaseKeys[kBaseKeyCount] = {
    {layout::kKeyW, "W", "pad", "select the next landing pad"},
    {layout::kKeyD, "D", "doors", "open or close the selected pad's doors"},
    {layout::kKeyO, "O", "hatch",
     "open or close the selected pad's hatch, only while its lift is down"},
    {layout::kKeyG, "G", "lift",
     "raise or lower the selected pad's lift, only while its hatch is open"},
    {layout::kKeyK, "K", "attach", "hold fast a visiting ship on the selected pad"},
    {layout::kKeyJ, "J", "release", "release the ship held on the selected pad"},
    {layout::kKeyN, "N", "main door", "open or close the main door"},
    {layout::kKeyV, "V", "camera", "next camera view"},
    {layout::kKeyA, "A", "airlock", "open or close the active airlock"},
    {layout::kKey9, "9", "next airlock", "make the next airlock the active one"},
    {layout::kKey0, "0", "prev airlock", "make the previous airlock the active one"},
    {layout::kKey1, "1", "next member", "select the next crew member"},
    {layout::kKey2, "2", "prev member", "select the previous crew member"},
    {layout::kKeyE, "E", "EVA", "EVA of the selected member, or a transfer into a docked ship"},
    {layout::kKeyEscape, "Esc", "eject", "eject the selected member"},
    {layout::kKeyS, "S", "ship info", "ship information"},
    {layout::kKeyC, "C", "mesh", "set the crew vessel mesh"},
};

// The pointer leads into the static table, so it stays valid and must not be freed; null means the
// base has no such key.
const BaseKey* FindBaseKey(DWORD code) {
  for (const BaseKey& k : kBaseKeys)
    if (k.code == code) return &k;
  return nullptr;
}

// Unknown is a part-open mechanism whose direction was never observed, unlike Halted, which was
// seen standing still between two looks. The final return serves a value outside the enum.
const char* MotionName(Motion m) {
  switch (m) {
    case Motion::Closed:
      return "Closed";
    case Motion::Open:
      return "Open";
    case Motion::Opening:
      return "Opening";
    case Motion::Closing:
      return "Closing";
    case Motion::Halted:
      return "halted";
    case Motion::Unknown:
      return "part open";
  }
  return "?";
}

// The focus vessel wins when it is a base itself, so with several bases the user sees the one they
// are flying; otherwise the first in the world's list is taken. Null when there is none.
OBJHANDLE FindBase() {
  OBJHANDLE focus = W().Focus();
  if (focus && W().ClassOf(focus) == kBaseClass) return focus;
  for (OBJHANDLE h : W().Vessels())
    if (W().ClassOf(h) == kBaseClass) return h;
  return nullptr;
}

// Lays HUD texts placed by pixel out as lines of characters. Texts with exactly the same y form
// one row, and the map keeps the rows in rising y. A column is x divided by the average character
// width, less the margin: with width 7 and margin 2, a text at x 70 starts at column 8.
std::vector<std::string> HudRows(const std::vector<sim::HudText>& texts, const sim::HudFont& font) {
  std::map<int, std::vector<const sim::HudText*>> rows;
  for (const sim::HudText& t : texts)
    if (t.drawn) rows[t.y].push_back(&t);
  std::vector<std::string> out;
  // Guards the divisions below against a font with no width.
  int width = font.aveCharWidth > 0 ? font.aveCharWidth : 7;
  // The block starts at the HUD's left margin; the rows start at column 0.
  int margin = -1;
  // The margin is the smallest column over all rows, not one per row, so that indents between rows
  // survive.
  for (auto& row : rows)
    for (const sim::HudText* t : row.second)
      if (margin < 0 || t->x / width < margin) margin = std::max(0, t->x / width);
  for (auto& row : rows) {
    // Each line grows only to the right, so its texts have to be placed in order of x.
    std::sort(row.second.begin(), row.second.end(),
              [](const sim::HudText* a, const sim::HudText* b) { return a->x < b->x; });
    std::string line;
    for (const sim::HudText* t : row.second) {
      // After the line ABCDE, a text meant for column 3 or 5 goes to column 6. The column is then
      // never less than the line's length, so resize pads with blanks and cuts nothing off.
      size_t col = static_cast<size_t>(std::max(0, t->x / width - margin));
      // Texts that would run into the one before follow it after a blank.
      if (col < line.size() || (col == line.size() && !line.empty() && line.back() != ' '))
        col = line.size() + (line.empty() || line.back() == ' ' ? 0 : 1);
      line.resize(col, ' ');
      line += t->text;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The position is clamped to 0..1 so that neither run of characters gets a negative length.
// Bar(0.5, 10) gives five # and five -, then the percentage.
std::string Bar(double position, int width) {
  double p = std::min(1.0, std::max(0.0, position));
  // The small addition lifts a product that rounding left just under a whole number: 0.29 * 100
  // comes out as 28.999999999999996 and would otherwise lose a cell.
  int filled = static_cast<int>(std::floor(p * width + 1e-9));
  return "[" + std::string(static_cast<size_t>(filled), '#') +
         std::string(static_cast<size_t>(width - filled), '-') + "] " + Percent(position);
}

// Clamps for itself, as Bar passes the raw position on. The number is padded to three places, so
// the text is four characters long from 0% to 100%.
std::string Percent(double position) {
  char buf[16];
  double p = std::min(1.0, std::max(0.0, position)) * 100;
  // 99.6% is not open yet: round down, so that 100% means fully open.
  std::snprintf(buf, sizeof buf, "%3d%%", static_cast<int>(std::floor(p + 1e-9)));
  return buf;
}

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// "ROLE-NAME-AGE-PULSE-WEIGHT" with '_' for blanks, as the base writes it.
bool ParseCrewValue(const std::string& value, CrewMemberView* m) {
  // Cuts at every dash and keeps empty fields, so A--B gives three.
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t dash = value.find('-', start);
    fields.push_back(value.substr(start, dash == std::string::npos ? dash : dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  // A dash inside a name would make a sixth field, and the value is refused. Nothing has been
  // written to the member by then.
  if (fields.size() != 5) return false;
  m->role = fields[0];
  m->name = fields[1];
  for (char& c : m->role)
    if (c == '_') c = ' ';
  for (char& c : m->name)
    if (c == '_') c = ' ';
  // atoi gives 0 for a field that does not start with a number, so such a member is still
  // accepted.
  m->age = std::atoi(fields[2].c_str());
  m->pulse = std::atoi(fields[3].c_str());
  m->weight = std::atoi(fields[4].c_str());
  return true;
}

// Recovers the camera view and the selected pad from the wording of the HUD, so a change to these
// labels in the base must be made here too. A label that is not drawn leaves its field as it was.
void ReadHud(BaseView* v) {
  for (const sim::HudText& t : v->hud) {
    if (!t.drawn) continue;
    int n = 0;
    if (std::sscanf(t.text.c_str(), "CAMERA: %d", &n) == 1) {
      v->cameraView = n;
      // The camera's name is a separate text on the same row, to the right of the number; with
      // several, the last in the list is kept.
      for (const sim::HudText& name : v->hud)
        if (name.y == t.y && name.x > t.x) v->cameraName = name.text;
    } else if (std::sscanf(t.text.c_str(), "Landing Pad Selected: %d", &n) == 1) {
      v->selectedPad = n;
    }
  }
  while (!v->cameraName.empty() && v->cameraName.back() == ' ') v->cameraName.pop_back();
}

// The base publishes its crew airlock through the vectors of an attachment point: pos and dir
// carry the six numbers of the box, and rot carries the door state, the reserve and the free
// seats. Without such a point the view stays unpublished and the rest is left alone.
void ReadAirlock(OBJHANDLE base, CrewAirlockView* a) {
  sim::AttachmentView p;
  for (const sim::AttachmentView& at : W().Attachments(base))
    if (!at.toparent && at.id == kCrewAirlockId) {
      p = at;
      a->published = true;
      break;
    }
  if (!a->published) return;
  const double box[6] = {p.pos.x, p.pos.y, p.pos.z, p.dir.x, p.dir.y, p.dir.z};
  for (int i = 0; i < 6; ++i) a->box[i] = static_cast<float>(box[i]);
  a->door = static_cast<int>(p.rot.x);
  a->reserve = static_cast<int>(p.rot.y);
  a->freeSeats = static_cast<int>(p.rot.z);
  // The active airlock is found by its box alone, all six numbers equal. If none matches, active
  // keeps its initial value.
  for (int i = 0; i < 5; ++i)
    if (std::equal(a->box, a->box + 6, kAirlockSites[i].box)) a->active = i;
}

// Builds the whole snapshot except the motions, which the callers add. Without a base it returns
// early with the clock, the message and the vessels at their global positions; with one, vessel
// positions are relative to the base.
BaseView Read(OBJHANDLE base, const sim::HudFont& font) {
  BaseView v;
  v.clock = W().SimTime();
  v.message = W().DebugLine();
  if (!base) {
    for (OBJHANDLE h : W().Vessels()) {
      VesselView o;
      o.name = W().NameOf(h);
      o.className = W().ClassOf(h);
      o.pos = W().GlobalPos(h);
      o.landed = W().Landed(h);
      o.focus = h == W().Focus();
      o.crew = StartsWith(o.className, layout::kCrewClass);
      v.vessels.push_back(o);
    }
    return v;
  }
  v.found = true;
  v.name = W().NameOf(base);
  v.focus = W().Focus() == base;
  int anims = W().AnimationCount(base);
  for (int i = 0; i < kMechanismCount; ++i) {
    v.mechanisms[i].what = &kMechanisms[i];
    // The table counts animations from 1, the world from 0. An animation the vessel does not have
    // reads as position 0.
    int a = kMechanisms[i].animation - 1;
    v.mechanisms[i].position = a < anims ? W().AnimationState(base, a) : 0;
  }
  std::vector<const BEACONLIGHTSPEC*> beacons = W().Beacons(base);
  // Filled by the pad loop and read by the vessel loop further down, so the pads have to come
  // first.
  std::map<OBJHANDLE, int> heldBy;
  for (int n = 1; n <= 5; ++n) {
    PadView& p = v.pads[n - 1];
    p.number = n;
    sim::AttachmentView at;
    // The pad's attachment point has the pad number as its id, "1" to "5".
    if (W().FindAttachment(base, std::to_string(n), &at)) {
      p.point = at.pos;
      if (at.attached) {
        p.held = W().NameOf(at.attached);
        heldBy[at.attached] = n;
      }
    }
    // Beacons are matched to pads by order, the first to pad 1; a pad beyond the end of the list
    // keeps its defaults.
    if (static_cast<size_t>(n) <= beacons.size()) {
      p.beaconLit = beacons[n - 1]->active;
      if (beacons[n - 1]->pos) p.beacon = *beacons[n - 1]->pos;
    }
    // These offsets rest on the order of kMechanisms: five lifts, then five hatches, then five
    // doors. Pad 3 reads entries 2, 7 and 12.
    p.lift = v.mechanisms[n - 1].position;
    p.hatch = v.mechanisms[5 + n - 1].position;
    p.doors = v.mechanisms[10 + n - 1].position;
  }
  v.camera = W().Camera(base);
  v.hud = W().DrawHud(base, font);
  v.hudRows = HudRows(v.hud, font);
  ReadHud(&v);
  ReadAirlock(base, &v.airlock);
  // The roster comes from the lines the base would save: the crew key, one blank, then the value.
  // Lines of another form are passed over.
  for (const std::string& line : W().SavedLines(base)) {
    CrewMemberView m;
    if (StartsWith(line, layout::kCrewLineKey) && line.size() > layout::kCrewLineKeyLength &&
        line[layout::kCrewLineKeyLength] == ' ' &&
        ParseCrewValue(line.substr(layout::kCrewLineKeyLength + 1), &m))
      v.roster.push_back(m);
  }
  v.emptyMass = W().EmptyMass(base);
  for (OBJHANDLE h : W().Vessels()) {
    if (h == base) continue;
    VesselView o;
    o.name = W().NameOf(h);
    o.className = W().ClassOf(h);
    VECTOR3 vel;
    // The call also yields a velocity, which the view does not use.
    W().StatusIn(h, base, &o.pos, &vel);
    o.landed = W().Landed(h);
    o.focus = h == W().Focus();
    o.crew = StartsWith(o.className, layout::kCrewClass);
    auto held = heldBy.find(h);
    if (held != heldBy.end()) o.heldOnPad = held->second;
    // An attached point of the toparent kind means this vessel hangs on another, which is named as
    // its parent.
    for (const sim::AttachmentView& at : W().Attachments(h))
      if (at.toparent && at.attached) o.parent = W().NameOf(at.attached);
    for (const sim::DockView& d : W().Docks(h))
      if (d.mate) o.dockedTo = W().NameOf(d.mate);
    v.vessels.push_back(o);
  }
  return v;
}

// Only the two ends say anything by themselves; a position between them needs an earlier look to
// compare with.
Motion AtRest(double p) {
  if (p <= 0) return Motion::Closed;
  if (p >= 1) return Motion::Open;
  return Motion::Unknown;
}

}  // namespace

BaseView BaseWatcher::Look(const sim::HudFont& font) {
  BaseView v = Read(FindBase(), font);
  if (!v.found) {
    // Forgets the old positions, so that a base appearing later is not compared with one that has
    // gone.
    Reset();
    return v;
  }
  // While the simulation stands still, equal positions do not mean that a mechanism has stopped,
  // so a part-open one keeps the motion it had.
  bool later = seen_ && v.clock > clock_;
  for (int i = 0; i < kMechanismCount; ++i) {
    double p = v.mechanisms[i].position;
    Motion m = AtRest(p);
    if (!seen_) {
      motions_[i] = m;
    } else if (later && m == Motion::Unknown) {
      if (p > positions_[i])
        motions_[i] = Motion::Opening;
      else if (p < positions_[i])
        motions_[i] = Motion::Closing;
      else
        motions_[i] = Motion::Halted;
    } else if (m != Motion::Unknown) {
      // An end position counts at once, whether or not the clock has moved.
      motions_[i] = m;
    }
    v.mechanisms[i].motion = motions_[i];
    // Stored after the comparison above, which needs the previous value.
    positions_[i] = p;
  }
  seen_ = true;
  clock_ = v.clock;
  return v;
}

// Clearing the flag is enough: the next look with a base overwrites the motions, positions and
// clock.
void BaseWatcher::Reset() { seen_ = false; }

// For a single look without a watcher: a part-open mechanism comes out as Unknown, even while it
// moves.
BaseView LookAtBase(const sim::HudFont& font) {
  BaseView v = Read(FindBase(), font);
  for (MechanismView& m : v.mechanisms) m.motion = AtRest(m.position);
  return v;
}

}  // namespace qorsim
