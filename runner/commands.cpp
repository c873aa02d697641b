#include "commands.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "keys.h"
#include "module_checks.h"
#include "picture.h"
#include "record.h"
#include "sound_probe.h"
#include "view.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- helpers

sim::World& W() { return sim::World::Get(); }

bool ParseNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (*end != 0 || !std::isfinite(d)) return false;
  *v = d;
  return true;
}

// Beyond the range of long long, the value saturates, so that every range
// check below refuses it.
bool ParseInteger(const std::string& s, long long* v) {
  if (s.empty()) return false;
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, hex ? 16 : 10);
  if (*end != 0) return false;
  *v = n;
  return true;
}

// The integer kinds of the command table and the values each may take:
// what the host takes the value as.
struct IntegerRange {
  char kind;
  long long least, most;
  const char* says;
};
const IntegerRange kIntegerRanges[] = {
    {'i', INT32_MIN, INT32_MAX, "an integer here is from -2147483648 to 2147483647"},
    {'p', 0, INT32_MAX, "a docking port is from 0 to 2147483647"},
    {'o', 1, INT32_MAX, "it counts from 1 to 2147483647"},
    {'c', 0, UINT32_MAX, "a colour is from 0 to 0xFFFFFFFF"},
};

const IntegerRange* RangeOf(char kind) {
  for (const IntegerRange& r : kIntegerRanges)
    if (r.kind == kind) return &r;
  return nullptr;
}

// The base's moving parts by name, beside the animation numbers the host
// counts (the N-th animation the base creates): lifts, pad door leaves,
// hatch leaves, airlock doors, the main door's three parts.
struct NamedAnimation {
  std::string name;
  int number;
};

const std::vector<NamedAnimation>& NamedAnimations() {
  static const std::vector<NamedAnimation> names = [] {
    std::vector<NamedAnimation> n;
    for (int pad = 1; pad <= 5; ++pad) {
      const std::string p = "pad" + std::to_string(pad);
      n.push_back({p + ".lift", pad});
      n.push_back({p + ".doors", 6 + 2 * (pad - 1)});
      n.push_back({p + ".doors.b", 7 + 2 * (pad - 1)});
      n.push_back({p + ".hatch", 16 + 2 * (pad - 1)});
      n.push_back({p + ".hatch.b", 17 + 2 * (pad - 1)});
    }
    for (int airlock = 1; airlock <= 5; ++airlock)
      n.push_back({"airlock" + std::to_string(airlock) + ".door", 25 + airlock});
    n.push_back({"main.door", 31});
    n.push_back({"main.door.stage1", 32});
    n.push_back({"main.door.left", 33});
    return n;
  }();
  return names;
}

const NamedAnimation* AnimationNamed(const std::string& name) {
  for (const NamedAnimation& n : NamedAnimations())
    if (n.name == name) return &n;
  return nullptr;
}

std::string AnimationName(int number) {
  for (const NamedAnimation& n : NamedAnimations())
    if (n.number == number) return n.name;
  return "";
}

const char kBaseClass[] = "QOR";

double Num(const Token& t) {
  double v = 0;
  ParseNumber(t.text, &v);
  return v;
}

long long Int(const Token& t) {
  long long v = 0;
  ParseInteger(t.text, &v);
  return v;
}

std::string Fmt(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.10g", v == 0 ? 0.0 : v);
  return buf;
}

std::string Exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Fmt(const VECTOR3& v) {
  return "(" + Fmt(v.x) + ", " + Fmt(v.y) + ", " + Fmt(v.z) + ")";
}

std::string Exact(const VECTOR3& v) {
  return "(" + Exact(v.x) + ", " + Exact(v.y) + ", " + Exact(v.z) + ")";
}

std::string Quote(const std::string& s) {
  std::string q = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", v);
  return buf;
}

VECTOR3 Vec(const std::vector<Token>& a, size_t i) {
  return {Num(a[i]), Num(a[i + 1]), Num(a[i + 2])};
}

bool Near(const VECTOR3& a, const VECTOR3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

std::string Count(size_t n, const std::string& thing) {
  return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

Outcome Done(const std::string& text) { return {Outcome::Done, text, {}}; }
Outcome Failed(const std::string& text) { return {Outcome::Failed, text, {}}; }
Outcome Error(const std::string& text) { return {Outcome::Error, text, {}}; }
Outcome Check(bool held, const std::string& ok, const std::string& failed) {
  return held ? Done("ok, " + ok) : Failed(failed);
}

// A vessel named by an argument; an unknown name is an error of the script.
bool Vessel(const Token& t, OBJHANDLE* h, Outcome* error) {
  *h = W().VesselByName(t.text);
  if (*h) return true;
  *error = Error("no vessel named " + Quote(t.text));
  return false;
}

// A path as the file system resolves it: links followed, ".." taken out and,
// where file names are blind to case, in one case.
std::string Resolved(const fs::path& p) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(p, ec);
  std::string text = (ec ? p.lexically_normal() : r).generic_string();
#if defined(_WIN32)
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
#endif
  return text;
}

// A file of the working folder named Windows-style or with '/'; `inside`,
// when asked for, is the path relative to the folder.
bool FolderPath(const Session& s, const Token& t, std::string* path, Outcome* error,
                std::string* inside = nullptr) {
  std::string rel = t.text;
  for (char& c : rel)
    if (c == '\\') c = '/';
  fs::path p = fs::path(rel).lexically_normal();
  bool escapes = rel.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory() ||
                 (!p.empty() && *p.begin() == "..");
  // Nor may a link lead out of it.
  const fs::path full = fs::path(s.folder) / p;
  const std::string folder = Resolved(s.folder), resolved = Resolved(full);
  if (resolved.compare(0, folder.size(), folder) != 0 ||
      (resolved.size() > folder.size() && resolved[folder.size()] != '/'))
    escapes = true;
  if (escapes) {
    *error = Error("file " + Quote(t.text) + " must lie inside the working folder");
    return false;
  }
  *path = full.string();
  if (inside) *inside = p.generic_string();
  return true;
}

// What the run depends on at `path`, or empty: the class modules (any file
// modules/*.dll, as the host may load one at any time), the sound add-on, the
// crew add-on's files, the scenario and the script. Names are compared as the
// host's Windows folder compares them, blind to letter case.
std::string RunDependsOn(const Session& s, const std::string& path) {
  const std::string key = FolderKey(s.folder, path), library = LibraryAt(key);
  if (!library.empty()) return library + " of the run";
  std::error_code ec;
  for (const RunFile& f : s.runFiles)
    if (FolderKey(s.folder, f.path) == key || fs::equivalent(path, f.path, ec)) return f.what;
  return "";
}

// A name for a file to be renamed into place, not yet taken in `dir`; empty
// when none is free.
std::string UnusedName(const fs::path& dir, const std::string& stem) {
  std::error_code ec;
  for (int n = 0; n < 100; ++n) {
    const fs::path candidate = dir / (stem + "-" + std::to_string(n) + ".tmp");
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate.string();
  }
  return "";
}

// A file a line writes: inside the working folder, and none the run depends on.
bool FileToWrite(const Session& s, const Token& t, const char* doing, std::string* path,
                 std::string* inside, Outcome* error) {
  if (!FolderPath(s, t, path, error, inside)) return false;
  const std::string what = RunDependsOn(s, *path);
  if (what.empty()) return true;
  *error = Error(std::string("cannot ") + doing + " " + Quote(t.text) + ": it is " + what +
                 ", which no line may write over");
  return false;
}

// Whether a line's file is there. Anything but a plain file or nothing (a
// folder, or a path the system will not look at) is an error of the script.
bool LookAtFile(const Session& s, const Token& t, std::string* path, bool* there, Outcome* error,
                std::string* inside = nullptr) {
  std::string why;
  if (!FolderPath(s, t, path, error, inside)) return false;
  switch (KindOf(*path, &why)) {
    case FileKind::File:
      *there = true;
      return true;
    case FileKind::Missing:
      *there = false;
      return true;
    case FileKind::Folder:
      *error = Error(Quote(t.text) + " is a folder, not a file");
      return false;
    case FileKind::Other:
      *error = Error(Quote(t.text) + " is not a plain file");
      return false;
    case FileKind::Unknown:
      break;
  }
  *error = Error("cannot look at " + Quote(t.text) + ": " + why);
  return false;
}

// A file a line reads, whole. A missing file is for the line to judge:
// *there is false and nothing is read.
bool FileToRead(const Session& s, const Token& t, std::string* bytes, bool* there, Outcome* error) {
  std::string path, why;
  if (!LookAtFile(s, t, &path, there, error)) return false;
  if (!*there || ReadWholeFile(path, bytes, &why)) return true;
  *error = Error("cannot read " + Quote(t.text) + ": " + why);
  return false;
}

bool Focus(OBJHANDLE* h, Outcome* error) {
  *h = W().Focus();
  if (*h) return true;
  *error = Error("no vessel has the focus");
  return false;
}

bool Attachment(OBJHANDLE h, const Token& id, sim::AttachmentView* view, Outcome* error) {
  if (W().FindAttachment(h, id.text, view)) return true;
  *error = Failed(W().NameOf(h) + " has no attachment point " + Quote(id.text));
  return false;
}

std::string NameOrNone(OBJHANDLE h) { return h ? W().NameOf(h) : "-"; }

Outcome Frames(long long n, double dt) {
  for (long long i = 0; i < n; ++i) W().Frame(dt);
  return Done(std::to_string(n) + (n == 1 ? " frame of " : " frames of ") + Fmt(dt) +
              " s, clock at " + Fmt(W().SimTime()) + " s");
}

KeyPress Key(const Token& t) {
  KeyPress k;
  std::string unused;
  ParseKey(t.text, &k, &unused);
  return k;
}

// ---------------------------------------------------------------- driving the world

Outcome CmdKey(Session&, const std::vector<Token>& a) {
  KeyPress k = Key(a[0]);
  char state[256];
  FillKeyboardState(k, state);
  int down = W().KeyDown(k.code, state);
  int up = W().KeyUp(k.code, state);
  return Done("pressed " + k.name + ", returned " + std::to_string(down) + " (release " +
              std::to_string(up) + ")");
}

Outcome CmdRun(Session& s, const std::vector<Token>& a) {
  double seconds = Num(a[0]);
  if (seconds < 0) return Error("a negative time");
  double frames = std::ceil(seconds / s.step - 1e-9);
  if (frames > 1e8) return Error("that is more than 100000000 frames");
  return Frames(frames < 0 ? 0 : static_cast<long long>(frames), s.step);
}

Outcome CmdFrame(Session& s, const std::vector<Token>& a) {
  double dt = a.empty() ? s.step : Num(a[0]);
  if (dt < 0) return Error("a negative frame length");
  return Frames(1, dt);
}

Outcome CmdFocus(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  W().SetFocus(h);
  return Done(W().NameOf(h) + " has the focus");
}

Outcome CmdPlace(Session&, const std::vector<Token>& a) {
  OBJHANDLE h, base;
  Outcome e;
  if (!Vessel(a[0], &h, &e) || !Vessel(a[1], &base, &e)) return e;
  W().Place(h, base, Vec(a, 2));
  return Done(W().NameOf(h) + " stands at " + Fmt(Vec(a, 2)) + " of " + W().NameOf(base));
}

Outcome CmdSpawn(Session&, const std::vector<Token>& a) {
  OBJHANDLE base;
  Outcome e;
  if (!Vessel(a[2], &base, &e)) return e;
  std::vector<std::string> lines;
  for (size_t i = 6; i < a.size(); ++i) lines.push_back(a[i].text);
  std::string error;
  OBJHANDLE h = W().CreateVesselFromLines(a[1].text, a[0].text, lines, &error);
  if (!h)
    return Error("cannot create " + Quote(a[1].text) + " of class " + a[0].text + ": " + error);
  W().Place(h, base, Vec(a, 3));
  return Done("placed at " + Fmt(Vec(a, 3)) + " of " + W().NameOf(base));
}

Outcome CmdGround(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  bool on = a[1].text == "on";
  W().SetGroundContact(h, on);
  return Done(W().NameOf(h) + (on ? " touches the ground" : " does not touch the ground"));
}

Outcome CmdVspeed(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  W().SetHorizonAirspeed(h, {0, Num(a[1]), 0});
  return Done(W().NameOf(h) + " reports a vertical airspeed of " + Fmt(Num(a[1])) + " m/s");
}

// A file the script wrote, noted so that the run can say where it went, and
// with --out copied beside the caller as soon as it is written.
Outcome Written(Session& s, const std::string& path, const Token& named, Outcome o) {
  s.written.push_back(named.text);
  if (s.out.empty()) return o;
  const fs::path inside = fs::path(path).lexically_relative(s.folder);
  const fs::path copy = fs::path(s.out) / inside;
  std::error_code ec;
  fs::create_directories(copy.parent_path(), ec);
  CopyOver(path, copy.string(), &ec);
  if (ec) return Error("cannot copy " + named.text + " to " + copy.string() + ": " + ec.message());
  o.text += "; copied to " + (fs::path(s.outGiven) / inside).generic_string();
  return o;
}

Outcome CmdSave(Session& s, const std::vector<Token>& a) {
  std::string path, rel, error;
  Outcome e;
  if (!FileToWrite(s, a[0], "save to", &path, &rel, &e)) return e;
  // The host names the file in its messages as it was given: the script's name.
  std::vector<std::string> notes;
  if (!W().SaveScenario(rel, &error, &notes)) return Error("cannot save: " + error);
  std::string text = "scenario saved to " + a[0].text;
  for (const std::string& note : notes) text += "; " + note;
  return Written(s, path, a[0], Done(text));
}

Outcome CmdLoad(Session& s, const std::vector<Token>& a) {
  std::string path, rel, error;
  bool there = false;
  Outcome e;
  if (!LookAtFile(s, a[0], &path, &there, &e, &rel)) return e;
  if (!there) return Error("no file " + Quote(a[0].text) + " in the working folder");
  // Unchecked calls of the world that goes no longer matter; the new world's
  // set-up calls are the next to check.
  TakeSounds(s);
  s.sounds.clear();
  if (!W().LoadScenario(rel, &error)) return Error("cannot load " + a[0].text + ": " + error);
  for (const std::string& w : W().TakeScenarioWarnings())
    std::fprintf(stderr, "warning: %s\n", w.c_str());
  std::string names;
  for (OBJHANDLE h : W().Vessels()) names += (names.empty() ? "" : ", ") + W().NameOf(h);
  return Done("world replaced by " + a[0].text + ": " + names);
}

Outcome CmdDock(Session&, const std::vector<Token>& a) {
  OBJHANDLE h, other;
  Outcome e;
  if (!Vessel(a[0], &h, &e) || !Vessel(a[2], &other, &e)) return e;
  std::string error;
  // The ports are in the range of int: the command table checked them.
  if (!W().Dock(h, static_cast<int>(Int(a[1])), other, static_cast<int>(Int(a[3])), &error))
    return Error("cannot dock: " + error);
  return Done(W().NameOf(h) + " port " + a[1].text + " docked to " + W().NameOf(other) + " port " +
              a[3].text);
}

Outcome CmdPicture(Session& s, const std::vector<Token>& a) {
  std::string path, error;
  Outcome e;
  if (!FileToWrite(s, a[0], "draw the picture into", &path, nullptr, &e)) return e;
  BaseView view = LookAtBase(s.font);
  // Drawn beside the old picture and renamed over it, as a save is, so that
  // a failed drawing leaves the old one whole.
  const std::string drawing = UnusedName(fs::path(path).parent_path(), ".picture-drawing");
  std::error_code ec;
  if (drawing.empty() || !WritePicture(drawing, view, &error)) {
    fs::remove(drawing, ec);
    return Error(a[0].text + ": cannot write the picture");
  }
  fs::rename(drawing, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(drawing, ignored);
    return Error(a[0].text + ": cannot write the picture (" + ec.message() + ")");
  }
  return Written(s, path, a[0],
                 Done("picture of " + (view.found ? view.name : std::string("the vessels")) +
                      " from above drawn to " + a[0].text));
}

bool CheckPictureName(const std::vector<Token>& a, std::string* error) {
  const std::string& f = a[0].text;
  if (f.size() > 4 && f.compare(f.size() - 4, 4, ".svg") == 0) return true;
  *error = "the picture is an SVG file: its name ends in .svg";
  return false;
}

// ---------------------------------------------------------------- print

Outcome CmdPrintDebug(Session&, const std::vector<Token>&) {
  return Done("debug line " + Quote(W().DebugLine()));
}

Outcome CmdPrintHud(Session& s, const std::vector<Token>&) {
  OBJHANDLE h;
  Outcome e;
  if (!Focus(&h, &e)) return e;
  Outcome o = Done("HUD of " + W().NameOf(h) + " with a " + std::to_string(s.font.height) + "x" +
                   std::to_string(s.font.aveCharWidth) + " font:");
  for (const sim::HudText& t : W().DrawHud(h, s.font))
    o.detail.push_back("(" + std::to_string(t.x) + ", " + std::to_string(t.y) + ") colour " +
                       Hex(t.color) + " " + Quote(t.text));
  if (o.detail.empty()) o.detail.push_back("(no text)");
  return o;
}

Outcome CmdPrintAnims(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  int n = W().AnimationCount(h);
  Outcome o = Done(Count(static_cast<size_t>(n), "animation") + " of " + W().NameOf(h) + ":");
  const bool base = W().ClassOf(h) == kBaseClass;
  for (int i = 0; i < n; ++i) {
    const std::string name = base ? AnimationName(i + 1) : "";
    o.detail.push_back("animation " + std::to_string(i + 1) + (name.empty() ? "" : " " + name) +
                       ": " + Fmt(W().AnimationState(h, i)));
  }
  return o;
}

Outcome CmdPrintAttachments(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<sim::AttachmentView> points = W().Attachments(h);
  Outcome o = Done(Count(points.size(), "attachment point") + " of " + W().NameOf(h) + ":");
  for (const sim::AttachmentView& p : points)
    o.detail.push_back(Quote(p.id) + (p.toparent ? " to parent" : " for a child") + " at " +
                       Fmt(p.pos) + " dir " + Fmt(p.dir) + " rot " + Fmt(p.rot) +
                       (p.attached ? ", holds " + W().NameOf(p.attached) : ", empty"));
  return o;
}

Outcome CmdPrintBeacons(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<const BEACONLIGHTSPEC*> beacons = W().Beacons(h);
  Outcome o = Done(Count(beacons.size(), "beacon") + " of " + W().NameOf(h) + ":");
  for (size_t i = 0; i < beacons.size(); ++i) {
    const BEACONLIGHTSPEC* b = beacons[i];
    o.detail.push_back(std::to_string(i + 1) + ": " + (b->active ? "on " : "off") + " at " +
                       (b->pos ? Fmt(*b->pos) : std::string("(none)")) + ", size " + Fmt(b->size) +
                       ", period " + Fmt(b->period) + " s, offset " + Fmt(b->tofs) + " s");
  }
  return o;
}

Outcome CmdPrintCamera(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  sim::CameraView c = W().Camera(h);
  return Done("camera of " + W().NameOf(h) + " at " + Fmt(c.offset) + " looking along " +
              Fmt(c.direction) + (c.directionSet ? "" : " (the host's default)"));
}

Outcome CmdPrintVessels(Session&, const std::vector<Token>&) {
  std::vector<OBJHANDLE> all = W().Vessels();
  Outcome o = Done(Count(all.size(), "vessel") + ":");
  for (size_t i = 0; i < all.size(); ++i)
    o.detail.push_back(std::to_string(i) + ": " + W().NameOf(all[i]) + " (" + W().ClassOf(all[i]) +
                       ") at " + Fmt(W().GlobalPos(all[i])) +
                       (W().Landed(all[i]) ? ", landed" : ", free") +
                       (all[i] == W().Focus() ? ", has the focus" : ""));
  return o;
}

Outcome CmdPrintMass(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  return Done("empty mass of " + W().NameOf(h) + " is " + Exact(W().EmptyMass(h)) + " kg");
}

Outcome CmdPrintRecord(Session& s, const std::vector<Token>& a) {
  std::string bytes, error;
  bool there = false;
  Outcome e;
  if (!FileToRead(s, a[0], &bytes, &there, &e)) return e;
  if (!there) return Error("no file " + Quote(a[0].text) + " in the working folder");
  ExchangeRecord r;
  if (!ParseExchangeRecord(bytes, &r, &error)) return Done(a[0].text + ": " + error);
  return Done(a[0].text + ": name " + Quote(r.name) + ", mesh " + Quote(r.mesh) + ", age " +
              std::to_string(r.age) + ", pulse " + std::to_string(r.pulse) + ", param " +
              std::to_string(r.param) + ", weight " + std::to_string(r.weight) + ", reserved " +
              std::to_string(r.reserved) + ", eject " + std::to_string(r.eject));
}

// Printing the calls counts as a check: later lines see only newer calls.
Outcome CmdPrintSounds(Session& s, const std::vector<Token>&) {
  TakeSounds(s);
  if (!probe::SoundAddonLoaded()) return Done("the sound add-on is not loaded");
  Outcome o = Done(Count(s.sounds.size(), "sound call") + " since the last check:");
  for (const std::string& call : s.sounds) o.detail.push_back(call);
  s.sounds.clear();
  return o;
}

// ---------------------------------------------------------------- expect

// The debug line after a `frame 0`, found in a copy of the process that
// works in a copy of the folder, so that the run itself is not moved on.
// False where it cannot be told.
bool DebugLineAfterAFrame(double step, std::string* line) {
#if defined(_WIN32)
  (void)step;
  (void)line;
  return false;
#else
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return false;
  std::string copy = (fs::temp_directory_path(ec) / "qorsim-trial-XXXXXX").string();
  if (ec || mkdtemp(copy.data()) == nullptr) return false;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    fs::remove_all(copy, ec);
    return false;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    fs::copy(here, copy, fs::copy_options::recursive, ec);
    if (!ec && chdir(copy.c_str()) == 0) {
      W().Frame(step);
      const std::string seen = W().DebugLine();
      ssize_t unused = write(pipe_ends[1], seen.data(), seen.size());
      (void)unused;
    }
    close(pipe_ends[1]);
    fs::remove_all(copy, ec);
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string got;
  char buffer[512];
  ssize_t n;
  while (pid > 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  const bool done =
      pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  fs::remove_all(copy, ec);
  *line = got;
  return done;
#endif
}

Outcome CmdExpectDebug(Session&, const std::vector<Token>& a) {
  std::string seen = W().DebugLine();
  std::string failed = "the debug line is " + Quote(seen) + ", expected " + Quote(a[0].text);
  // The base writes its message line to the host's in its frame, so a check
  // right after a key sees it empty.
  std::string next;
  if (seen != a[0].text && seen.empty() && DebugLineAfterAFrame(0, &next) && next == a[0].text)
    failed += " (the message reaches the debug line at the next frame; add `frame 0` first)";
  return Check(seen == a[0].text, "debug line " + Quote(seen), failed);
}

Outcome CmdExpectHud(Session& s, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Focus(&h, &e)) return e;
  // In the ranges of int and COLORREF: the command table checked them.
  int x = static_cast<int>(Int(a[0])), y = static_cast<int>(Int(a[1]));
  bool colour = a.size() > 3;
  std::string at = "(" + a[0].text + ", " + a[1].text + ")";
  std::vector<std::string> seen;
  for (const sim::HudText& t : W().DrawHud(h, s.font)) {
    if (t.x != x || t.y != y) continue;
    bool same_colour = !colour || t.color == static_cast<COLORREF>(Int(a[3]));
    // A text the device context refused is not on the HUD.
    if (t.text == a[2].text && same_colour && t.drawn)
      return Done("ok, " + Quote(t.text) + " at " + at + (colour ? " in " + Hex(t.color) : ""));
    seen.push_back(Quote(t.text) + " in " + Hex(t.color) + (t.drawn ? "" : " (TextOutA failed)"));
  }
  std::string wanted =
      Quote(a[2].text) + (colour ? " in " + Hex(static_cast<unsigned>(Int(a[3]))) : "");
  if (seen.empty()) return Failed("the HUD shows nothing at " + at + ", expected " + wanted);
  std::string list;
  for (const std::string& t : seen) list += (list.empty() ? "" : ", ") + t;
  return Failed("the HUD shows " + list + " at " + at + ", expected " + wanted);
}

Outcome CmdExpectAnim(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  const NamedAnimation* named = AnimationNamed(a[1].text);
  if (named && W().ClassOf(h) != kBaseClass)
    return Error(a[1].text + " is a part of a base (class QOR); " + W().NameOf(h) +
                 " is of class " + W().ClassOf(h));
  long long n = named ? named->number : Int(a[1]);
  // A part named is told with its number, so that either may be looked up.
  const std::string what =
      named ? "animation " + a[1].text + " (" + std::to_string(n) + ")" : "animation " + a[1].text;
  int count = W().AnimationCount(h);
  if (n < 1 || n > count)
    return Failed(W().NameOf(h) + " has " + std::to_string(count) + " animations, no " + what);
  double v = W().AnimationState(h, static_cast<int>(n - 1));
  return Check(
      std::fabs(v - Num(a[2])) <= 1e-9, what + " at " + Fmt(v),
      what + " of " + W().NameOf(h) + " stands at " + Exact(v) + ", expected " + a[2].text);
}

// The roster as the vessel's saved scenario block gives it: the host's view.
std::vector<std::string> SavedCrew(OBJHANDLE h, std::vector<std::string>* transfers) {
  static const std::string crew = "UMMUCREW ", transfer = "UMMUTRANSFER ";
  std::vector<std::string> tokens;
  for (const std::string& line : W().SavedLines(h)) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    const std::string l = line.substr(b);
    if (l.compare(0, crew.size(), crew) == 0) {
      tokens.push_back(l.substr(crew.size()));
    } else if (transfers && l.compare(0, transfer.size(), transfer) == 0) {
      transfers->push_back(l.substr(transfer.size()));
    }
  }
  for (std::string& t : tokens)
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.pop_back();
  return tokens;
}

// "Capt-Jory_Penmark-41-65-74" as a person reads it.
std::string ReadableCrew(const std::string& token) {
  std::vector<std::string> f;
  size_t from = 0;
  for (size_t at; (at = token.find('-', from)) != std::string::npos; from = at + 1)
    f.push_back(token.substr(from, at - from));
  f.push_back(token.substr(from));
  if (f.size() != 5) return token;
  std::string name = f[1];
  for (char& c : name)
    if (c == '_') c = ' ';
  return (f[0].empty() ? "" : f[0] + " ") + name + ", aged " + f[2] + ", pulse " + f[3] + ", " +
         f[4] + " kg";
}

std::string CrewList(const std::vector<std::string>& tokens) {
  if (tokens.empty()) return "nobody";
  std::string list;
  for (const std::string& t : tokens) list += (list.empty() ? "" : " ") + t;
  return list;
}

Outcome CmdPrintCrew(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<std::string> transfers;
  std::vector<std::string> tokens = SavedCrew(h, &transfers);
  Outcome o = Done(std::to_string(tokens.size()) + " aboard " + W().NameOf(h) +
                   " as its saved UMMUCREW lines give them" + (tokens.empty() ? "" : ":"));
  for (const std::string& t : tokens) o.detail.push_back(t + "  (" + ReadableCrew(t) + ")");
  for (const std::string& t : transfers) o.detail.push_back("on the way: " + t);
  return o;
}

Outcome CmdExpectCrew(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<std::string> wanted;
  for (size_t i = 1; i < a.size(); ++i) wanted.push_back(a[i].text);
  std::vector<std::string> seen = SavedCrew(h, nullptr);
  return Check(
      seen == wanted, "crew " + CrewList(seen),
      W().NameOf(h) + " saves the crew " + CrewList(seen) + ", expected " + CrewList(wanted));
}

Outcome CmdExpectAttached(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  sim::AttachmentView p;
  if (!Vessel(a[0], &h, &e) || !Attachment(h, a[1], &p, &e)) return e;
  std::string held = NameOrNone(p.attached);
  return Check(held == a[2].text, "point " + Quote(a[1].text) + " holds " + held,
               "point " + Quote(a[1].text) + " of " + W().NameOf(h) + " holds " + held +
                   ", expected " + a[2].text);
}

Outcome CmdExpectPoint(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  sim::AttachmentView p;
  if (!Vessel(a[0], &h, &e) || !Attachment(h, a[1], &p, &e)) return e;
  return Check(Near(p.pos, Vec(a, 2), 1e-6), "point " + Quote(a[1].text) + " at " + Fmt(p.pos),
               "point " + Quote(a[1].text) + " of " + W().NameOf(h) + " is at " + Exact(p.pos) +
                   ", expected " + Fmt(Vec(a, 2)));
}

Outcome CmdExpectBeacon(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<const BEACONLIGHTSPEC*> beacons = W().Beacons(h);
  long long n = Int(a[1]);
  if (n < 1 || n > static_cast<long long>(beacons.size()))
    return Failed(W().NameOf(h) + " has " + std::to_string(beacons.size()) +
                  " beacons, no beacon " + a[1].text);
  std::string lit = beacons[static_cast<size_t>(n - 1)]->active ? "on" : "off";
  return Check(
      lit == a[2].text, "beacon " + a[1].text + " " + lit,
      "beacon " + a[1].text + " of " + W().NameOf(h) + " is " + lit + ", expected " + a[2].text);
}

Outcome CmdExpectCamera(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  sim::CameraView c = W().Camera(h);
  bool held = Near(c.offset, Vec(a, 1), 1e-9) && Near(c.direction, Vec(a, 4), 1e-9);
  return Check(held, "camera at " + Fmt(c.offset) + " looking along " + Fmt(c.direction),
               "the camera of " + W().NameOf(h) + " is at " + Exact(c.offset) + " looking along " +
                   Exact(c.direction) + ", expected " + Fmt(Vec(a, 1)) + " along " +
                   Fmt(Vec(a, 4)));
}

Outcome CmdExpectVessel(Session&, const std::vector<Token>& a) {
  bool there = W().VesselByName(a[0].text) != nullptr;
  return Check(there, a[0].text + " exists", "there is no vessel " + Quote(a[0].text));
}

Outcome CmdExpectNoVessel(Session&, const std::vector<Token>& a) {
  OBJHANDLE h = W().VesselByName(a[0].text);
  return Check(
      h == nullptr, "no vessel " + a[0].text,
      "the vessel " + Quote(a[0].text) + " exists (class " + (h ? W().ClassOf(h) : "") + ")");
}

Outcome CmdExpectMass(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  double m = W().EmptyMass(h);
  return Check(
      std::fabs(m - Num(a[1])) <= 1e-6, "empty mass " + Exact(m) + " kg",
      "the empty mass of " + W().NameOf(h) + " is " + Exact(m) + " kg, expected " + a[1].text);
}

bool CheckRecordValue(const std::vector<Token>& a, std::string* error) {
  const std::string& field = a[1].text;
  if (!IsExchangeField(field)) {
    *error = "unknown record field '" + field +
             "' (name, mesh, age, pulse, param, weight, reserved, eject)";
    return false;
  }
  long long value;
  if (IsTextField(field) && !a[2].quoted) {
    *error = "the " + field + " is a text in double quotes";
    return false;
  }
  if (!IsTextField(field) && (a[2].quoted || !ParseInteger(a[2].text, &value))) {
    *error = "the " + field + " is an integer";
    return false;
  }
  // The record's numbers are 32-bit ints.
  if (!IsTextField(field) && (value < INT32_MIN || value > INT32_MAX)) {
    *error = "'" + a[2].text + "' is out of range (the " + field +
             " is an integer from -2147483648 to 2147483647)";
    return false;
  }
  return true;
}

Outcome CmdExpectRecord(Session& s, const std::vector<Token>& a) {
  std::string bytes, error;
  bool there = false;
  Outcome e;
  if (!FileToRead(s, a[0], &bytes, &there, &e)) return e;
  if (!there) return Failed(a[0].text + ": no such file");
  ExchangeRecord r;
  if (!ParseExchangeRecord(bytes, &r, &error)) return Failed(a[0].text + ": " + error);
  const std::string& field = a[1].text;
  std::string seen =
      IsTextField(field) ? Quote(TextField(r, field)) : std::to_string(IntField(r, field));
  bool held =
      IsTextField(field) ? TextField(r, field) == a[2].text : IntField(r, field) == Int(a[2]);
  std::string wanted = IsTextField(field) ? Quote(a[2].text) : a[2].text;
  return Check(
      held, field + " " + seen,
      "the " + field + " of the record in " + a[0].text + " is " + seen + ", expected " + wanted);
}

Outcome CmdExpectFile(Session& s, const std::vector<Token>& a) {
  std::string path;
  bool there = false;
  Outcome e;
  if (!LookAtFile(s, a[0], &path, &there, &e)) return e;
  return Check(there, a[0].text + " exists", "there is no file " + a[0].text);
}

Outcome CmdExpectNoFile(Session& s, const std::vector<Token>& a) {
  std::string path;
  bool there = false;
  Outcome e;
  if (!LookAtFile(s, a[0], &path, &there, &e)) return e;
  return Check(!there, "no file " + a[0].text, "the file " + a[0].text + " exists");
}

Outcome CmdExpectStatus(Session&, const std::vector<Token>& a) {
  OBJHANDLE h, base;
  Outcome e;
  if (!Vessel(a[0], &h, &e) || !Vessel(a[1], &base, &e)) return e;
  VECTOR3 pos{}, vel{};
  W().StatusIn(h, base, &pos, &vel);
  bool held = Near(pos, Vec(a, 2), 1e-6) && Near(vel, Vec(a, 5), 1e-6);
  return Check(held, "at " + Fmt(pos) + " moving " + Fmt(vel),
               W().NameOf(h) + " is at " + Exact(pos) + " moving " + Exact(vel) + " in " +
                   W().NameOf(base) + "'s frame, expected " + Fmt(Vec(a, 2)) + " moving " +
                   Fmt(Vec(a, 5)));
}

Outcome CmdExpectLockParams(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  sim::AttachmentView p;
  if (!Vessel(a[0], &h, &e) || !Attachment(h, a[1], &p, &e)) return e;
  bool held =
      Near(p.pos, Vec(a, 2), 1e-4) && Near(p.dir, Vec(a, 5), 1e-4) && Near(p.rot, Vec(a, 8), 1e-4);
  std::string seen = Fmt(p.pos) + " " + Fmt(p.dir) + " " + Fmt(p.rot);
  return Check(held, "point " + Quote(a[1].text) + " " + seen,
               "point " + Quote(a[1].text) + " of " + W().NameOf(h) + " has " + seen +
                   ", expected " + Fmt(Vec(a, 2)) + " " + Fmt(Vec(a, 5)) + " " + Fmt(Vec(a, 8)));
}

Outcome CmdExpectLine(Session& s, const std::vector<Token>& a) {
  std::string bytes;
  bool there = false;
  Outcome e;
  if (!FileToRead(s, a[0], &bytes, &there, &e)) return e;
  if (!there) return Failed("there is no file " + a[0].text);
  std::istringstream in(bytes);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if ((start == std::string::npos ? std::string() : line.substr(start)) == a[1].text)
      return Done("ok, line " + std::to_string(number) + " of " + a[0].text);
  }
  return Failed("no line of " + a[0].text + " is " + Quote(a[1].text));
}

Outcome CmdExpectSound(Session& s, const std::vector<Token>& a) {
  TakeSounds(s);
  if (s.sounds.empty())
    return Failed(std::string("no sound call since the last check") +
                  (probe::SoundAddonLoaded() ? "" : " (the sound add-on is not loaded)") +
                  ", expected " + Quote(a[0].text));
  std::string call = s.sounds.front();
  s.sounds.pop_front();
  return Check(call == a[0].text, Quote(call),
               "the next sound call is " + Quote(call) + ", expected " + Quote(a[0].text));
}

Outcome CmdExpectNoSound(Session& s, const std::vector<Token>&) {
  TakeSounds(s);
  if (s.sounds.empty()) return Done("ok, no sound call");
  std::string list;
  for (const std::string& call : s.sounds) list += (list.empty() ? "" : ", ") + Quote(call);
  return Failed(Count(s.sounds.size(), "sound call") + " since the last check: " + list);
}

Outcome CmdExpectKey(Session&, const std::vector<Token>& a) {
  KeyPress k = Key(a[0]);
  char state[256];
  FillKeyboardState(k, state);
  int down = W().KeyDown(k.code, state);
  int up = W().KeyUp(k.code, state);
  return Check(
      down == Int(a[1]),
      k.name + " returned " + std::to_string(down) + " (release " + std::to_string(up) + ")",
      k.name + " returned " + std::to_string(down) + ", expected " + a[1].text);
}

Outcome CmdExpectKeyUp(Session&, const std::vector<Token>& a) {
  KeyPress k = Key(a[0]);
  char state[256];
  FillKeyboardState(k, state);
  int up = W().KeyUp(k.code, state);
  return Check(
      up == Int(a[1]), "release of " + k.name + " returned " + std::to_string(up),
      "the release of " + k.name + " returned " + std::to_string(up) + ", expected " + a[1].text);
}

// ---------------------------------------------------------------- the table

const std::vector<Command> kCommands = {
    {"key", "k", "key NAME", CmdKey, nullptr},
    {"run", "n", "run SECONDS", CmdRun, nullptr},
    {"frame", "n?", "frame [SECONDS]", CmdFrame, nullptr},
    {"focus", "w", "focus VESSEL", CmdFocus, nullptr},
    {"place", "wwnnn", "place VESSEL BASE X Y Z", CmdPlace, nullptr},
    {"spawn", "wwwnnnt*", "spawn CLASS NAME BASE X Y Z [\"LINE\" ...]", CmdSpawn, nullptr},
    {"ground", "ws", "ground VESSEL on|off", CmdGround, nullptr},
    {"vspeed", "wn", "vspeed VESSEL V", CmdVspeed, nullptr},
    {"save", "w", "save FILE", CmdSave, nullptr},
    {"load", "w", "load FILE", CmdLoad, nullptr},
    {"dock", "wpwp", "dock VESSEL PORT OTHER PORT", CmdDock, nullptr},
    {"picture", "w", "picture FILE.svg", CmdPicture, CheckPictureName},
    {"print debug", "", "print debug", CmdPrintDebug, nullptr},
    {"print hud", "", "print hud", CmdPrintHud, nullptr},
    {"print anims", "w", "print anims VESSEL", CmdPrintAnims, nullptr},
    {"print crew", "w", "print crew VESSEL", CmdPrintCrew, nullptr},
    {"print attachments", "w", "print attachments VESSEL", CmdPrintAttachments, nullptr},
    {"print beacons", "w", "print beacons VESSEL", CmdPrintBeacons, nullptr},
    {"print camera", "w", "print camera VESSEL", CmdPrintCamera, nullptr},
    {"print vessels", "", "print vessels", CmdPrintVessels, nullptr},
    {"print mass", "w", "print mass VESSEL", CmdPrintMass, nullptr},
    {"print record", "w", "print record PATH", CmdPrintRecord, nullptr},
    {"print sounds", "", "print sounds", CmdPrintSounds, nullptr},
    {"expect debug", "t", "expect debug \"TEXT\"", CmdExpectDebug, nullptr},
    {"expect hud", "iitc?", "expect hud X Y \"TEXT\" [COLOUR]", CmdExpectHud, nullptr},
    {"expect anim", "wmn", "expect anim VESSEL N|PART VALUE", CmdExpectAnim, nullptr},
    {"expect crew", "wa*", "expect crew VESSEL [ROLE-NAME-AGE-PULSE-WEIGHT ...]", CmdExpectCrew,
     nullptr},
    {"expect attached", "www", "expect attached VESSEL ID CHILD", CmdExpectAttached, nullptr},
    {"expect point", "wwnnn", "expect point VESSEL ID X Y Z", CmdExpectPoint, nullptr},
    {"expect beacon", "wos", "expect beacon VESSEL N on|off", CmdExpectBeacon, nullptr},
    {"expect camera", "wnnnnnn", "expect camera VESSEL X Y Z DX DY DZ", CmdExpectCamera, nullptr},
    {"expect vessel", "w", "expect vessel NAME", CmdExpectVessel, nullptr},
    {"expect novessel", "w", "expect novessel NAME", CmdExpectNoVessel, nullptr},
    {"expect mass", "wn", "expect mass VESSEL KG", CmdExpectMass, nullptr},
    {"expect record", "wwa", "expect record PATH FIELD VALUE", CmdExpectRecord, CheckRecordValue},
    {"expect file", "w", "expect file PATH", CmdExpectFile, nullptr},
    {"expect nofile", "w", "expect nofile PATH", CmdExpectNoFile, nullptr},
    {"expect status", "wwnnnnnn", "expect status VESSEL BASE X Y Z VX VY VZ", CmdExpectStatus,
     nullptr},
    {"expect lockparams", "wwnnnnnnnnn", "expect lockparams VESSEL ID PX PY PZ DX DY DZ RX RY RZ",
     CmdExpectLockParams, nullptr},
    {"expect line", "wt", "expect line FILE \"TEXT\"", CmdExpectLine, nullptr},
    {"expect sound", "t", "expect sound \"CALL ARGS\"", CmdExpectSound, nullptr},
    {"expect nosound", "", "expect nosound", CmdExpectNoSound, nullptr},
    {"expect key", "ki", "expect key NAME RESULT", CmdExpectKey, nullptr},
    {"expect keyup", "ki", "expect keyup NAME RESULT", CmdExpectKeyUp, nullptr},
    {"expect loadhook", "w", "expect loadhook CLASS", CmdExpectLoadHook, nullptr},
    {"expect moduleversion", "wi", "expect moduleversion CLASS N", CmdExpectModuleVersion, nullptr},
    {"expect unload", "w", "expect unload CLASS", CmdExpectUnload, nullptr},
};

bool CheckKind(char kind, const Token& t, std::string* error) {
  long long i;
  double d;
  KeyPress k;
  switch (kind) {
    case 'w':
    case 'a':
      return true;
    case 'n':
      if (!t.quoted && ParseNumber(t.text, &d)) return true;
      *error = "'" + t.text + "' is not a number";
      return false;
    case 'i':
    case 'p':
    case 'o':
    case 'c': {
      if (t.quoted || !ParseInteger(t.text, &i)) {
        *error = "'" + t.text + "' is not an integer";
        return false;
      }
      const IntegerRange* range = RangeOf(kind);
      if (i >= range->least && i <= range->most) return true;
      *error = "'" + t.text + "' is out of range (" + range->says + ")";
      return false;
    }
    case 'm':
      // An animation number, or a part of the base by name.
      if (!t.quoted && AnimationNamed(t.text)) return true;
      if (!t.quoted && !ParseInteger(t.text, &i)) {
        *error = "'" + t.text +
                 "' is neither an animation number nor a part of the base (pad1.lift, "
                 "pad1.doors, pad1.doors.b, pad1.hatch, pad1.hatch.b, ... pad5, airlock1.door "
                 "... airlock5.door, main.door, main.door.stage1, main.door.left)";
        return false;
      }
      return CheckKind('o', t, error);
    case 't':
      if (t.quoted) return true;
      *error = "'" + t.text + "' must be a text in double quotes";
      return false;
    case 's':
      if (!t.quoted && (t.text == "on" || t.text == "off")) return true;
      *error = "'" + t.text + "' must be on or off";
      return false;
    case 'k':
      return ParseKey(t.text, &k, error);
  }
  *error = "bad argument kind";
  return false;
}

}  // namespace

const std::vector<Command>& Commands() { return kCommands; }

std::vector<std::string> TakeSounds(Session& s) {
  std::vector<std::string> fresh = probe::TakeSoundCalls();
  for (const std::string& call : fresh) s.sounds.push_back(call);
  return fresh;
}

const Command* FindCommand(const std::vector<Token>& words, size_t* used) {
  if (words.empty() || words[0].quoted) return nullptr;
  std::string two = words.size() > 1 && !words[1].quoted ? words[0].text + " " + words[1].text : "";
  for (const Command& c : kCommands)
    if (!two.empty() && two == c.name) {
      *used = 2;
      return &c;
    }
  for (const Command& c : kCommands)
    if (words[0].text == c.name) {
      *used = 1;
      return &c;
    }
  return nullptr;
}

bool CheckArguments(const Command& command, const std::vector<Token>& args, std::string* error) {
  size_t at = 0;
  for (const char* p = command.args; *p; ++p) {
    char kind = *p;
    char repeat = p[1] == '?' || p[1] == '*' ? *++p : 0;
    if (at >= args.size()) {
      if (repeat) continue;
      *error = "too few arguments";
      return false;
    }
    do {
      if (!CheckKind(kind, args[at], error)) return false;
      ++at;
    } while (repeat == '*' && at < args.size());
  }
  if (at < args.size()) {
    *error = "too many arguments, from '" + args[at].text + "' on";
    return false;
  }
  return !command.check || command.check(args, error);
}

Outcome RunLine(Session& session, const ScriptLine& line) {
  size_t used = 0;
  const Command* command = FindCommand(line.words, &used);
  if (!command) return Error("unknown line");
  std::vector<Token> args(line.words.begin() + static_cast<long>(used), line.words.end());

  std::vector<OBJHANDLE> before = W().Vessels();
  std::map<OBJHANDLE, std::string> names;
  for (OBJHANDLE h : before) names[h] = W().NameOf(h);
  std::string debug = W().DebugLine();
  bool replaces_world = command->run == CmdLoad;

  Outcome o = command->run(session, args);
  if (o.kind == Outcome::Error) return o;

  // What else the line changed, as the host sees it.
  std::string also;
  if (!replaces_world) {
    std::vector<OBJHANDLE> after = W().Vessels();
    std::set<OBJHANDLE> old(before.begin(), before.end()), now(after.begin(), after.end());
    for (OBJHANDLE h : after)
      if (!old.count(h)) also += "; vessel " + W().NameOf(h) + " (" + W().ClassOf(h) + ") created";
    for (OBJHANDLE h : before)
      if (!now.count(h)) also += "; vessel " + names[h] + " deleted";
  }
  if (debug != W().DebugLine()) also += "; debug line " + Quote(W().DebugLine());
  std::vector<std::string> sounds = TakeSounds(session);
  if (sounds.size() > 3)
    also += "; " + Count(sounds.size(), "sound call") + " (print sounds lists them)";
  else
    for (const std::string& call : sounds) also += "; sound " + call;
  o.text += also;
  return o;
}

}  // namespace qorsim
