// The script commands themselves: one function per line of the table
// (line_table.cpp), each driving or reading the world as the host does.
#include "commands.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "base_layout.h"
#include "file_policy.h"
#include "format.h"
#include "keys.h"
#include "line_table.h"
#include "picture.h"
#include "record.h"
#include "sound_probe.h"
#include "view.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// Commands call this at each use instead of keeping the reference, so nothing here holds on to a
// world across a load.
sim::World& W() { return sim::World::Get(); }

// Compared with ClassOf as an exact string. The names of animation parts are used for vessels of
// this class only; other vessels go by number.
const char kBaseClass[] = "QOR";

// The parser's verdict is not looked at and `v` starts at 0, so the word must have been checked as
// a number before a command gets here.
double Num(const Token& t) {
  double v = 0;
  ParseNumber(t.text, &v);
  return v;
}

long long Int(const Token& t) {
  // The whole-number twin of Num, with the same precondition. It stays a long long so that callers
  // can compare it with a range before they narrow it to int or size_t.
  long long v = 0;
  ParseInteger(t.text, &v);
  return v;
}

// Reads the words i, i+1 and i+2 with no bounds check, so the caller must know that all three are
// there. CmdExpectStatus, for one, takes a position at 2 and a velocity at 5.
VECTOR3 Vec(const std::vector<Token>& a, size_t i) {
  return {Num(a[i]), Num(a[i + 1]), Num(a[i + 2])};
}

// The tolerance holds for each axis alone, not for the distance: with 1e-6, a point off by 0.9e-6
// on all three axes is near, though it lies about 1.56e-6 away. A NaN on either side is never
// near.
bool Near(const VECTOR3& a, const VECTOR3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// A vessel named by an argument; an unknown name is an error of the script.
bool Vessel(const Token& t, OBJHANDLE* h, Outcome* error) {
  *h = W().VesselByName(t.text);
  // A null handle means not found. `*error` is written only in that case, so callers return it
  // just when this gives false.
  if (*h) return true;
  *error = Error("no vessel named " + Quote(t.text));
  return false;
}

// The same contract as Vessel, for commands that take no vessel argument: true with a handle that
// is not null, or false with `*error` filled.
bool Focus(OBJHANDLE* h, Outcome* error) {
  *h = W().Focus();
  if (*h) return true;
  *error = Error("no vessel has the focus");
  return false;
}

// A missing point is a failed check, while a missing vessel is an error of the script. `h` must be
// a found vessel, so callers put this after Vessel in an || chain, which stops at the first
// failure.
bool Attachment(OBJHANDLE h, const Token& id, sim::AttachmentView* view, Outcome* error) {
  if (W().FindAttachment(h, id.text, view)) return true;
  *error = Failed(W().NameOf(h) + " has no attachment point " + Quote(id.text));
  return false;
}

// The dash is also what a script writes to expect an empty point, since CmdExpectAttached compares
// this very text with its argument.
std::string NameOrNone(OBJHANDLE h) { return h ? W().NameOf(h) : "-"; }

// With n at 0 the world is not moved, and the outcome still tells the clock. `n` must already be
// bounded, as the loop has no limit of its own.
Outcome Frames(long long n, double dt) {
  for (long long i = 0; i < n; ++i) W().Frame(dt);
  return Done(std::to_string(n) + (n == 1 ? " frame of " : " frames of ") + Fmt(dt) +
              " s, clock at " + Fmt(W().SimTime()) + " s");
}

// As with Num, the result and the parser's message are dropped, so the word must be known to name
// a key.
KeyPress Key(const Token& t) {
  KeyPress k;
  std::string unused;
  ParseKey(t.text, &k, &unused);
  return k;
}

}  // namespace

// ---------------------------------------------------------------- driving the world

Outcome CmdKey(Session&, const std::vector<Token>& a) {
  // Press and release happen in one command with no frame between them. Both calls are handed the
  // same state array, which has to be filled before the first.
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
  // A part of a step costs a whole frame: 0.05 s at a step of 0.02 is 2.5, so 3 frames run. The
  // 1e-9 takes off rounding noise: 0.07 / 0.01 comes out a hair above 7 and would otherwise run 8
  // frames.
  double frames = std::ceil(seconds / s.step - 1e-9);
  // Tested while still a double, because converting a double that does not fit into long long is
  // undefined.
  if (frames > 1e8) return Error("that is more than 100000000 frames");
  // `run 0` gives the ceiling of -1e-9, a minus zero, which is not below 0 and converts to 0
  // frames.
  return Frames(frames < 0 ? 0 : static_cast<long long>(frames), s.step);
}

Outcome CmdFrame(Session& s, const std::vector<Token>& a) {
  // Without an argument the frame has the session's step. A length of 0 is allowed: the world does
  // a frame's work while no time is added, which is how a message can be brought to the debug
  // line.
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
  // The chain stops at the first unknown name, so `e` tells of that one, and past this line both
  // handles are set.
  if (!Vessel(a[0], &h, &e) || !Vessel(a[1], &base, &e)) return e;
  W().Place(h, base, Vec(a, 2));
  return Done(W().NameOf(h) + " stands at " + Fmt(Vec(a, 2)) + " of " + W().NameOf(base));
}

Outcome CmdSpawn(Session&, const std::vector<Token>& a) {
  OBJHANDLE base;
  Outcome e;
  // The words are class, name, base vessel, three coordinates, then scenario lines from the
  // seventh on. The base is looked up before anything is created, so a wrong base name leaves no
  // new vessel behind.
  if (!Vessel(a[2], &base, &e)) return e;
  std::vector<std::string> lines;
  for (size_t i = 6; i < a.size(); ++i) lines.push_back(a[i].text);
  std::string error;
  OBJHANDLE h = W().CreateVesselFromLines(a[1].text, a[0].text, lines, &error);
  if (!h)
    return Error("cannot create " + Quote(a[1].text) + " of class " + a[0].text + ": " + error);
  // Placed after its creation, so the position given in the command is applied over whatever the
  // scenario lines set.
  W().Place(h, base, Vec(a, 3));
  return Done("placed at " + Fmt(Vec(a, 3)) + " of " + W().NameOf(base));
}

Outcome CmdGround(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  // Any word but `on` counts as off here.
  bool on = a[1].text == "on";
  W().SetGroundContact(h, on);
  return Done(W().NameOf(h) + (on ? " touches the ground" : " does not touch the ground"));
}

Outcome CmdVspeed(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  // The vertical is the middle component; the two horizontal ones are set to 0, not left as they
  // were.
  W().SetHorizonAirspeed(h, {0, Num(a[1]), 0});
  return Done(W().NameOf(h) + " reports a vertical airspeed of " + Fmt(Num(a[1])) + " m/s");
}

// A file the script wrote, noted so that the run can say where it went, and
Outcome CmdSave(Session& s, const std::vector<Token>& a) {
  std::string path, rel, error;
  Outcome e;
  if (!FileToWrite(s, a[0], "save to", &path, &rel, &e)) return e;
  // The host names the file in its messages as it was given: the script's name.
  std::vector<std::string> notes;
  if (!W().SaveScenario(rel, &error, &notes)) return Error("cannot save: " + error);
  std::string text = "scenario saved to " + a[0].text;
  for (const std::string& note : notes) text += "; " + note;
  // Reached only once the save has succeeded, so a failed save is not noted as a written file.
  return Written(s, path, a[0], Done(text));
}

Outcome CmdLoad(Session& s, const std::vector<Token>& a) {
  std::string path, rel, error;
  bool there = false;
  Outcome e;
  // Two different failures: `e` when the name may not be looked at, `there` false when it may but
  // no such file exists.
  if (!LookAtFile(s, a[0], &path, &there, &e, &rel)) return e;
  if (!there) return Error("no file " + Quote(a[0].text) + " in the working folder");
  // Unchecked calls of the world that goes no longer matter; the new world's
  // set-up calls are the next to check.
  TakeSounds(s);
  // Both steps are needed: TakeSounds empties the probe into this queue, then the queue is
  // dropped. Clearing alone would leave the old world's calls in the probe, to turn up among those
  // of the new one.
  s.sounds.clear();
  if (!W().LoadScenario(rel, &error)) return Error("cannot load " + a[0].text + ": " + error);
  // Warnings go to standard error and do not change the outcome: the load still counts as done.
  for (const std::string& w : W().TakeScenarioWarnings())
    std::fprintf(stderr, "warning: %s\n", w.c_str());
  std::string names;
  for (OBJHANDLE h : W().Vessels()) names += (names.empty() ? "" : ", ") + W().NameOf(h);
  return Done("world replaced by " + a[0].text + ": " + names);
}

Outcome CmdDock(Session&, const std::vector<Token>& a) {
  OBJHANDLE h, other;
  Outcome e;
  // The words are vessel, port, other vessel, other port. Both vessels are found before the world
  // is asked to dock anything.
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
  // No relative name is asked for, hence the nullptr: the drawing and the renaming both work on
  // `path`.
  if (!FileToWrite(s, a[0], "draw the picture into", &path, nullptr, &e)) return e;
  BaseView view = LookAtBase(s.font);
  // Drawn beside the old picture and renamed over it, as a save is, so that
  // a failed drawing leaves the old one whole.
  const std::string drawing = UnusedName(fs::path(path).parent_path(), ".picture-drawing");
  std::error_code ec;
  if (drawing.empty() || !WritePicture(drawing, view, &error)) {
    // Clears away a drawing left half done. If no unused name was found, `drawing` is empty,
    // WritePicture is never called and there is nothing to remove.
    fs::remove(drawing, ec);
    return Error(a[0].text + ": cannot write the picture");
  }
  // The drawing lies in the same folder as its target, so this is a plain rename within one file
  // system and no copy across two.
  fs::rename(drawing, path, ec);
  if (ec) {
    // The removal gets an error code of its own, since `ec` still holds the reason of the failed
    // rename that the message tells.
    std::error_code ignored;
    fs::remove(drawing, ignored);
    return Error(a[0].text + ": cannot write the picture (" + ec.message() + ")");
  }
  return Written(s, path, a[0],
                 Done("picture of " + (view.found ? view.name : std::string("the vessels")) +
                      " from above drawn to " + a[0].text));
}

// Judges the name alone and needs neither a session nor the world, so it can be asked before the
// command runs.
bool CheckPictureName(const std::vector<Token>& a, std::string* error) {
  if (IsSvgName(a[0].text)) return true;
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
  // Keeps the heading from standing alone: a HUD without text is told in words.
  if (o.detail.empty()) o.detail.push_back("(no text)");
  return o;
}

Outcome CmdPrintAnims(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  int n = W().AnimationCount(h);
  Outcome o = Done(Count(static_cast<size_t>(n), "animation") + " of " + W().NameOf(h) + ":");
  // The world counts animations from 0, scripts from 1. The state at index 2 is therefore printed
  // as animation 3, and its part name is asked for with 3 as well.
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
  // Each line tells the direction of the point, its place and two axes, then the vessel it holds,
  // if there is one.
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
    // The position is a pointer in the host's structure and may be null, so it is tested before it
    // is read.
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
  // Vessels are numbered from 0 here, unlike animations and beacons, which are printed from 1.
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
  // A file that is no valid record is still an answer when printing, so the reason is given with
  // Done. CmdExpectRecord makes a failure of the same case.
  if (!ParseExchangeRecord(bytes, &r, &error)) return Done(a[0].text + ": " + error);
  return Done(a[0].text + ": name " + Quote(r.name) + ", mesh " + Quote(r.mesh) + ", age " +
              std::to_string(r.age) + ", pulse " + std::to_string(r.pulse) + ", param " +
              std::to_string(r.param) + ", weight " + std::to_string(r.weight) + ", reserved " +
              std::to_string(r.reserved) + ", eject " + std::to_string(r.eject));
}

// Printing the calls counts as a check: later lines see only newer calls.
Outcome CmdPrintSounds(Session& s, const std::vector<Token>&) {
  // Fetches what the probe still holds, so that the list below also has the calls made since the
  // last command that took them.
  TakeSounds(s);
  if (!probe::SoundAddonLoaded()) return Done("the sound add-on is not loaded");
  Outcome o = Done(Count(s.sounds.size(), "sound call") + " since the last check:");
  for (const std::string& call : s.sounds) o.detail.push_back(call);
  s.sounds.clear();
  return o;
}

// ---------------------------------------------------------------- expect

namespace {

// The debug line after a `frame 0`, found in a copy of the process that
// works in a copy of the folder, so that the run itself is not moved on.
// False where it cannot be told.
bool DebugLineAfterAFrame(double step, std::string* line) {
#if defined(_WIN32)
  (void)step;
  (void)line;
  // There is no fork on Windows, so no trial is made and CmdExpectDebug leaves out its hint.
  return false;
#else
  // The file calls here that take this code report through it and do not throw, so trouble with
  // the trial folder only costs the hint.
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec) return false;
  std::string copy = (fs::temp_directory_path(ec) / "qorsim-trial-XXXXXX").string();
  // mkdtemp overwrites the six X's in place and makes the folder, so from here on `copy` is its
  // real name and every way out has to remove it.
  if (ec || mkdtemp(copy.data()) == nullptr) return false;
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    fs::remove_all(copy, ec);
    return false;
  }
  // Text still waiting in the buffers would be copied into the child by the fork and could be
  // written twice.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipe_ends[0]);
    // The child copies the folder and moves there before it runs the frame, so files the frame
    // writes by a relative name land in the copy. If either step fails, no line is sent.
    fs::copy(here, copy, fs::copy_options::recursive, ec);
    if (!ec && chdir(copy.c_str()) == 0) {
      W().Frame(step);
      const std::string seen = W().DebugLine();
      ssize_t unused = write(pipe_ends[1], seen.data(), seen.size());
      (void)unused;
    }
    // With the last write end closed, the parent's read returns 0 and its loop ends.
    close(pipe_ends[1]);
    fs::remove_all(copy, ec);
    // Leaves without running exit handlers or static destructors, which are the parent's business.
    _exit(0);
  }
  // The parent must give up its own write end before it reads, or it would wait for ever for the
  // end of the data.
  close(pipe_ends[1]);
  std::string got;
  char buffer[512];
  ssize_t n;
  // If the fork failed, `pid` is -1 and both this loop and the wait below are skipped. Otherwise
  // the line is gathered in pieces of up to 512 bytes until the child closes its end.
  while (pid > 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0)
    got.append(buffer, static_cast<size_t>(n));
  close(pipe_ends[0]);
  int status = 0;
  // Waiting comes after the pipe is drained, so a long line cannot leave the child stuck in its
  // write. A child ended by a signal, such as a crash in the frame, counts as no answer.
  const bool done =
      pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  // Done here as well, for a child that died before it could remove the folder itself.
  fs::remove_all(copy, ec);
  *line = got;
  return done;
#endif
}

}  // namespace

Outcome CmdExpectDebug(Session&, const std::vector<Token>& a) {
  std::string seen = W().DebugLine();
  std::string failed = "the debug line is " + Quote(seen) + ", expected " + Quote(a[0].text);
  // The base writes its message line to the host's in its frame, so a check
  // right after a key sees it empty.
  std::string next;
  // The tests run from cheap to costly: the process is forked only when the check has already
  // failed on an empty line. The trial can lengthen the message but never turns the failure into a
  // pass.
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
  // The fourth word is optional; without it a text of any colour will do.
  bool colour = a.size() > 3;
  std::string at = "(" + a[0].text + ", " + a[1].text + ")";
  std::vector<std::string> seen;
  for (const sim::HudText& t : W().DrawHud(h, s.font)) {
    // The position must match exactly. Several texts may be drawn at one place, so a wrong one is
    // noted for the message and the search goes on.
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
  // A part's name used on a vessel of another class is a mistake in the script, so it is an error
  // and no failed check. A word that is no part's name is read as a number instead.
  if (named && W().ClassOf(h) != kBaseClass)
    return Error(a[1].text + " is a part of a base (class QOR); " + W().NameOf(h) +
                 " is of class " + W().ClassOf(h));
  long long n = named ? named->number : Int(a[1]);
  // A part named is told with its number, so that either may be looked up.
  const std::string what =
      named ? "animation " + a[1].text + " (" + std::to_string(n) + ")" : "animation " + a[1].text;
  int count = W().AnimationCount(h);
  // Compared as a long long, before the cast below, so a huge number is refused and not cut down
  // to a valid index.
  if (n < 1 || n > count)
    return Failed(W().NameOf(h) + " has " + std::to_string(count) + " animations, no " + what);
  double v = W().AnimationState(h, static_cast<int>(n - 1));
  return Check(
      std::fabs(v - Num(a[2])) <= 1e-9, what + " at " + Fmt(v),
      what + " of " + W().NameOf(h) + " stands at " + Exact(v) + ", expected " + a[2].text);
}
namespace {

// The roster as the vessel's saved scenario block gives it: the host's view.
std::vector<std::string> SavedCrew(OBJHANDLE h, std::vector<std::string>* transfers) {
  // The space after each key makes it a whole word: a longer key that merely begins with the same
  // letters is not taken.
  static const std::string crew = std::string(qor::layout::kCrewLineKey) + " ",
                           transfer = std::string(qor::layout::kTransferLineKey) + " ";
  std::vector<std::string> tokens;
  for (const std::string& line : W().SavedLines(h)) {
    // Saved lines may be indented, so the key is looked for at the first character that is not
    // blank. Lines of blanks only are skipped.
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    const std::string l = line.substr(b);
    if (l.compare(0, crew.size(), crew) == 0) {
      tokens.push_back(l.substr(crew.size()));
    } else if (transfers && l.compare(0, transfer.size(), transfer) == 0) {
      transfers->push_back(l.substr(transfer.size()));
    }
  }
  // Trailing spaces and carriage returns would make an otherwise equal token differ in
  // CmdExpectCrew.
  for (std::string& t : tokens)
    while (!t.empty() && (t.back() == ' ' || t.back() == '\r')) t.pop_back();
  return tokens;
}

// "Capt-Jory_Penmark-41-65-74" as a person reads it.
std::string ReadableCrew(const std::string& token) {
  // Cuts at each hyphen: "MS-A_B-30-60-70" gives five fields and reads "MS A B, aged 30, pulse 60,
  // 70 kg". The piece after the last hyphen is added once the loop has ended.
  std::vector<std::string> f;
  size_t from = 0;
  for (size_t at; (at = token.find('-', from)) != std::string::npos; from = at + 1)
    f.push_back(token.substr(from, at - from));
  f.push_back(token.substr(from));
  // Any other count, as from a hyphen within the name, cannot be matched to the fields, so the
  // token is shown as it is.
  if (f.size() != 5) return token;
  std::string name = f[1];
  for (char& c : name)
    if (c == '_') c = ' ';
  // The first field may be empty, and then its space is left out too.
  return (f[0].empty() ? "" : f[0] + " ") + name + ", aged " + f[2] + ", pulse " + f[3] + ", " +
         f[4] + " kg";
}

// Joined by spaces, as the words of `expect crew` are, so a seen list can be compared with the
// script's line by eye.
std::string CrewList(const std::vector<std::string>& tokens) {
  if (tokens.empty()) return "nobody";
  std::string list;
  for (const std::string& t : tokens) list += (list.empty() ? "" : " ") + t;
  return list;
}

}  // namespace

Outcome CmdPrintCrew(Session&, const std::vector<Token>& a) {
  OBJHANDLE h;
  Outcome e;
  if (!Vessel(a[0], &h, &e)) return e;
  std::vector<std::string> transfers;
  // Those on the way are gathered apart and listed after the crew; the count in the heading leaves
  // them out.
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
  // The lists must agree in length and order, not just in members. With no words after the vessel,
  // `wanted` is empty and the check asks for a vessel with nobody aboard.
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
  // Beacons count from 1 in scripts. The test also keeps a zero or negative number from becoming a
  // huge index in the cast below.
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
  // Words 1 to 3 are the place and 4 to 6 the direction; both must hold for the check to pass.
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
  // Both messages are built before Check chooses one, so the class is asked for only when there is
  // a vessel.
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

// Tells a wrong field or value from the words alone, before any file is read. The order matters:
// the later tests rely on the field being a known one.
bool CheckRecordValue(const std::vector<Token>& a, std::string* error) {
  const std::string& field = a[1].text;
  if (!IsExchangeField(field)) {
    *error = "unknown record field '" + field +
             "' (name, mesh, age, pulse, param, weight, reserved, eject)";
    return false;
  }
  long long value;
  // The quotes decide the kind of value: "12" is a text and fits a name, while a bare 12 fits only
  // the number fields.
  if (IsTextField(field) && !a[2].quoted) {
    *error = "the " + field + " is a text in double quotes";
    return false;
  }
  // This also fills `value` for the range test below, which for that reason is made for number
  // fields only.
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
  // A missing file fails the check here, whereas CmdPrintRecord calls it an error.
  if (!there) return Failed(a[0].text + ": no such file");
  ExchangeRecord r;
  if (!ParseExchangeRecord(bytes, &r, &error)) return Failed(a[0].text + ": " + error);
  const std::string& field = a[1].text;
  std::string seen =
      IsTextField(field) ? Quote(TextField(r, field)) : std::to_string(IntField(r, field));
  // Texts are compared character by character, numbers by value.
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
  // Only a file that could be looked for and was not there passes; a refused name has already
  // returned its error above.
  return Check(!there, "no file " + a[0].text, "the file " + a[0].text + " exists");
}

Outcome CmdExpectStatus(Session&, const std::vector<Token>& a) {
  OBJHANDLE h, base;
  Outcome e;
  if (!Vessel(a[0], &h, &e) || !Vessel(a[1], &base, &e)) return e;
  VECTOR3 pos{}, vel{};
  W().StatusIn(h, base, &pos, &vel);
  // Words 2 to 4 are the position and 5 to 7 the velocity, both as seen from the second vessel and
  // not in global terms.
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
  // Position, direction and rotation start at words 2, 5 and 8. The tolerance of 1e-4 is wider
  // than the 1e-6 of CmdExpectPoint.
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
    // Blank lines are counted too, so the number told is the one an editor shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    // Only the file's line loses its leading blanks, so a wanted text that starts with a blank
    // never matches. Spaces at the end count. An empty wanted text matches the first blank line.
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
  // The oldest call is used up whether it matches or not. With A and B waiting, expecting B fails
  // on A, and the next check then sees B.
  s.sounds.pop_front();
  return Check(call == a[0].text, Quote(call),
               "the next sound call is " + Quote(call) + ", expected " + Quote(a[0].text));
}

Outcome CmdExpectNoSound(Session& s, const std::vector<Token>&) {
  TakeSounds(s);
  if (s.sounds.empty()) return Done("ok, no sound call");
  std::string list;
  for (const std::string& call : s.sounds) list += (list.empty() ? "" : ", ") + Quote(call);
  // The calls stay in the queue after this failure, so a later sound check still meets them.
  return Failed(Count(s.sounds.size(), "sound call") + " since the last check: " + list);
}

Outcome CmdExpectKey(Session&, const std::vector<Token>& a) {
  KeyPress k = Key(a[0]);
  char state[256];
  FillKeyboardState(k, state);
  // This really presses the key, with the same effect on the world as CmdKey. The release follows
  // even when the first answer is wrong, and its result is only told, not checked.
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
  // Sends a release alone, with no press before it in this command.
  int up = W().KeyUp(k.code, state);
  return Check(
      up == Int(a[1]), "release of " + k.name + " returned " + std::to_string(up),
      "the release of " + k.name + " returned " + std::to_string(up) + ", expected " + a[1].text);
}

// Moves the probe's calls to the end of the session's queue, oldest first, and returns the new
// ones as well. The sound checks call it first, since they look only at the queue.
std::vector<std::string> TakeSounds(Session& s) {
  std::vector<std::string> fresh = probe::TakeSoundCalls();
  for (const std::string& call : fresh) s.sounds.push_back(call);
  return fresh;
}

}  // namespace qorsim
