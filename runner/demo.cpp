/*
 * Runs a bundled scenario and script in a working folder and prints what each step changes in the
 * base. RunDemo parses the script, prepares a Stage, then walks the script text by line number,
 * handing headings, sentences and commands to a Narrator. The Narrator groups commands into steps;
 * when a step closes it takes a fresh BaseView, compares it with the one kept from the previous
 * step through Changes, prints the differences and keeps the new view as the next baseline. The
 * text helpers turn parts of a view into words. The first error or failed check ends the walk and
 * decides the exit status.
 */
#include "demo.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "demo_files.h"
#include "keys.h"
#include "line_table.h"
#include "picture.h"
#include "script.h"
#include "session.h"
#include "sound_probe.h"
#include "stage.h"
#include "view.h"
#include "world.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

sim::World& W() { return sim::World::Get(); }

// ReadNarration compares and cuts exactly three characters for both marks, so a mark of another
// length needs a change there too.
const char kChapterMark[] = "## ";
const char kSentenceMark[] = "#> ";
// Kept in head_ as a marker and compared by value; Flush clears it before printing, so the tab
// itself does not reach the transcript.
const char kTimeOnly[] = "\t";  // a step made only of time

// Zeros are stripped only after a decimal point, so 2.50 becomes "2.5" and 3.00 becomes "3", while
// 100 printed with no decimals keeps its zeros. A tiny negative such as -0.001 rounds to "-0.00",
// shrinks to "-0" and is returned as "0".
std::string Num(double v, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s == "-0" ? "0" : s;
}

std::string Vec(const VECTOR3& v) {
  return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Seats(int n) { return std::to_string(n) + (n == 1 ? " free seat" : " free seats"); }

std::string Member(const CrewMemberView& m) {
  return (m.role.empty() ? "" : m.role + " ") + m.name + " (" + std::to_string(m.age) + ")";
}

std::string Roster(const BaseView& v) {
  std::string list;
  for (const CrewMemberView& m : v.roster) list += (list.empty() ? "" : ", ") + Member(m);
  return list.empty() ? "nobody" : list;
}

// Trim drops any spaces around the percentage, so that exactly one space separates it from the
// motion's name.
std::string State(const MechanismView& m) {
  return std::string(MotionName(m.motion)) + " " + Trim(Percent(m.position));
}

// Returns the first vessel of that name, or nullptr. The pointer leads into v.vessels, so it is
// good only while that view lives unchanged.
const VesselView* FindVessel(const BaseView& v, const std::string& name) {
  for (const VesselView& o : v.vessels)
    if (o.name == name) return &o;
  return nullptr;
}

// The keys of the visiting ship, for a key that goes to one of them.
struct VisitorKey {
  DWORD code;
  const char* meaning;
};
const VisitorKey kVisitorKeys[] = {
    {0x02, "select its next crew member"},
    {0x03, "select its previous crew member"},
    {0x1E, "open or close its crew airlocks"},
    {0x1F, "its ship information"},
    {0x12, "send the selected member into the docked vessel, or out by EVA"},
};

// ": what the key does", naming the vessel when the key goes to another one
// than the base.
std::string KeyMeaning(DWORD code) {
  OBJHANDLE focus = W().Focus();
  // With no focus at all, the key is described as one of the base's.
  if (focus == nullptr || focus == FindBase()) {
    const BaseKey* key = FindBaseKey(code);
    return std::string(": ") + (key ? key->meaning : "not a key of the base");
  }
  // This default stays for a code outside the table and for a focused vessel of any class but
  // Visitor.
  std::string meaning = "not a key of the ship";
  if (W().ClassOf(focus) == "Visitor") {
    for (const VisitorKey& k : kVisitorKeys)
      if (k.code == code) meaning = k.meaning;
  }
  return " to " + W().NameOf(focus) + ": " + meaning;
}

// The base is asked first, then the other vessels; an empty string means that none of them has the
// focus.
std::string FocusName(const BaseView& v) {
  if (v.focus) return v.name;
  for (const VesselView& o : v.vessels)
    if (o.focus) return o.name;
  return "";
}

// The word "pad" comes once, before the first number: pads 1 and 3 give "pad 1, 3". Changes also
// compares two of these texts to notice a beacon going on or off.
std::string LitBeacons(const BaseView& v) {
  std::string lit;
  for (const PadView& p : v.pads)
    if (p.beaconLit) lit += (lit.empty() ? "pad " : ", ") + std::to_string(p.number);
  return lit.empty() ? "none" : lit;
}

// Where a vessel went: up, down or across, in the base's frame.
std::string Movement(const VECTOR3& a, const VECTOR3& b) {
  double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
  double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // A move counts as vertical when its height makes up more than nine tenths of the distance. With
  // dy 10 and dx 3 the distance is 10.44 and the limit 9.4, so the vessel "rises 10 m"; with dx 5
  // the distance is 11.18, the limit 10.06, and it "moves 11.18 m".
  if (std::fabs(dy) > 0.9 * d)
    return std::string(dy > 0 ? "rises " : "comes down ") + Num(std::fabs(dy)) + " m to y " +
           Num(b.y);
  return "moves " + Num(d) + " m to " + Vec(b);
}

// A labelled line of the transcript: "      label         text".
struct Line {
  std::string label, text;
};

void Print(const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    std::string label = l.label;
    // The size test matters because resize would also cut: a label longer than 14 characters is
    // printed whole and pushes its text to the right.
    if (label.size() < 14) label.resize(14, ' ');
    std::printf("      %s %s\n", label.c_str(), l.text.c_str());
  }
}

// The whole base in a few lines: at the start and at the end.
std::vector<Line> Overview(const BaseView& v) {
  std::vector<Line> out;
  std::string vessels = v.name + " (QOR" + (v.focus ? ", has the focus" : "") + ")";
  for (const VesselView& o : v.vessels) {
    vessels += ", " + o.name + " (" + o.className;
    // Pad number 0 stands for a vessel that no pad holds.
    if (o.heldOnPad) vessels += ", held on pad " + std::to_string(o.heldOnPad);
    if (!o.dockedTo.empty()) vessels += ", docked with " + o.dockedTo;
    if (o.focus) vessels += ", has the focus";
    vessels += ")";
  }
  out.push_back({"vessels", vessels});
  std::string pads;
  for (const PadView& p : v.pads)
    pads += (pads.empty() ? "" : ", ") + std::to_string(p.number) + ": " +
            (p.held.empty() ? "-" : p.held);
  out.push_back({"pads", pads + "; pad " + std::to_string(v.selectedPad) +
                             " selected, beacon lit on " + LitBeacons(v)});
  std::string moved;
  // Mechanisms at position 0 are left out; when that leaves none, the line says that all are
  // closed and down.
  for (const MechanismView& m : v.mechanisms)
    if (m.position > 0)
      moved += (moved.empty() ? "" : ", ") + std::string(m.what->name) + " " + State(m);
  out.push_back({"mechanisms", moved.empty() ? "all closed and down" : moved});
  out.push_back({"camera", "view " + std::to_string(v.cameraView) + " " + Quoted(v.cameraName) +
                               " at " + Vec(v.camera.offset)});
  // A negative index means no active airlock, so it must be tested before kAirlockSites is indexed
  // with it.
  if (v.airlock.active >= 0)
    out.push_back({"airlock", std::string(kAirlockSites[v.airlock.active].name) +
                                  " active, crew airlock " +
                                  (v.airlock.door == 1 ? "open" : "closed") + ", " +
                                  Seats(v.airlock.freeSeats)});
  out.push_back({"aboard", Roster(v)});
  out.push_back({"message", v.message.empty() ? "(empty)" : Quoted(v.message)});
  return out;
}

// What the host shows differently after a step than before it.
std::vector<Line> Changes(const BaseView& a, const BaseView& b, bool reloaded) {
  std::vector<Line> out;
  // Mechanisms, and the five pads below, are paired by index, so both views must list them in the
  // same order. Positions are compared exactly, which reports even a movement too small to show in
  // the percentage.
  for (int i = 0; i < kMechanismCount; ++i) {
    const MechanismView &ma = a.mechanisms[i], &mb = b.mechanisms[i];
    if (ma.position != mb.position || ma.motion != mb.motion)
      out.push_back({mb.what->name, State(ma) + " -> " + State(mb)});
  }
  for (int i = 0; i < 5; ++i) {
    const PadView &pa = a.pads[i], &pb = b.pads[i];
    std::string pad = "pad " + std::to_string(pb.number);
    if (pa.held == pb.held) continue;
    if (pb.held.empty())
      out.push_back({pad, "lets go of " + pa.held});
    else
      out.push_back(
          {pad, "holds " + pb.held + " fast" + (pa.held.empty() ? "" : " instead of " + pa.held)});
  }
  if (LitBeacons(a) != LitBeacons(b)) out.push_back({"beacon", "lit on " + LitBeacons(b)});
  if (a.camera.offset.x != b.camera.offset.x || a.camera.offset.y != b.camera.offset.y ||
      a.camera.offset.z != b.camera.offset.z || a.camera.direction.x != b.camera.direction.x ||
      a.camera.direction.y != b.camera.direction.y || a.camera.direction.z != b.camera.direction.z)
    out.push_back({"camera", "view " + std::to_string(b.cameraView) + " " + Quoted(b.cameraName) +
                                 " at " + Vec(b.camera.offset) + " looking along " +
                                 Vec(b.camera.direction)});
  // Rows are compared by index: one that moves down because another appears above it counts as
  // changed.
  for (size_t r = 0; r < b.hudRows.size(); ++r)
    if (r >= a.hudRows.size() || a.hudRows[r] != b.hudRows[r])
      out.push_back({"HUD row", Quoted(b.hudRows[r])});
  // A change to no active airlock adds no line here.
  if (a.airlock.active != b.airlock.active && b.airlock.active >= 0)
    out.push_back(
        {"airlock", std::string(kAirlockSites[b.airlock.active].name) + " is the active airlock"});
  if (a.airlock.door != b.airlock.door)
    out.push_back({"crew airlock", b.airlock.door == 1 ? "open" : "closed"});
  if (a.airlock.freeSeats != b.airlock.freeSeats)
    out.push_back({"free seats", std::to_string(a.airlock.freeSeats) + " -> " +
                                     std::to_string(b.airlock.freeSeats)});
  // Members are compared as their printed text, so a new role or age reads as one member leaving
  // and another coming aboard. The loops below test for presence, not number: if one of two
  // identical entries goes, neither loop reports it, but the sets differ and the "aboard" line is
  // still printed.
  std::multiset<std::string> before, after;
  for (const CrewMemberView& m : a.roster) before.insert(Member(m));
  for (const CrewMemberView& m : b.roster) after.insert(Member(m));
  for (const std::string& m : before)
    if (!after.count(m)) out.push_back({"roster", m + " is no longer aboard"});
  for (const std::string& m : after)
    if (!before.count(m)) out.push_back({"roster", m + " comes aboard"});
  if (before != after || reloaded)
    out.push_back({"aboard", Roster(b) + (reloaded && before == after ? ", as before" : "")});
  // The mass is printed without decimals, and a difference below 0.5 kg would read as 0. After a
  // load the comparison is skipped.
  double mass = b.emptyMass - a.emptyMass;
  if (!reloaded && std::fabs(mass) >= 0.5)
    out.push_back(
        {"empty mass", std::string(mass > 0 ? "up " : "down ") + Num(std::fabs(mass), 0) + " kg"});
  for (const VesselView& o : b.vessels) {
    // Vessels are matched by name, so a renamed one shows up as a new vessel and a vessel gone.
    const VesselView* was = FindVessel(a, o.name);
    if (!was) {
      out.push_back({"new vessel", o.name + " (" + o.className + ") at " + Vec(o.pos)});
      continue;
    }
    double dx = o.pos.x - was->pos.x, dy = o.pos.y - was->pos.y, dz = o.pos.z - was->pos.z;
    // Distances are printed to two decimals, so drift below a centimetre is not reported.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) >= 0.01)
      out.push_back({o.name, Movement(was->pos, o.pos)});
    if (o.dockedTo != was->dockedTo)
      out.push_back({o.name, o.dockedTo.empty() ? "undocks" : "is docked with " + o.dockedTo});
  }
  for (const VesselView& o : a.vessels)
    if (!FindVessel(b, o.name)) out.push_back({"vessel gone", o.name});
  if (FocusName(a) != FocusName(b)) out.push_back({"focus", "on " + FocusName(b)});
  return out;
}

// Narration lines of the script, by line number.
struct Narration {
  // The keys are line numbers counted from 1, which RunDemo matches against ScriptLine::number.
  std::map<int, std::string> chapters, sentences;
};

Narration ReadNarration(const std::string& text) {
  Narration n;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // getline splits at the line feed only, so text with CRLF endings would otherwise keep a
    // carriage return at the end of each title and sentence.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, 3, kChapterMark) == 0) n.chapters[number] = line.substr(3);
    if (line.compare(0, 3, kSentenceMark) == 0) n.sentences[number] = line.substr(3);
  }
  return n;
}

// Tells whether a command joins the step already open instead of starting one. Passing time,
// checks and prints belong to the action before them; "expect key" and "expect keyup" are excepted
// ahead of the general "expect " test and start their own step.
bool Continues(const std::string& command) {
  if (command == "run" || command == "frame") return true;
  if (command == "expect key" || command == "expect keyup") return false;
  return command.compare(0, 7, "expect ") == 0 || command.compare(0, 6, "print ") == 0;
}

// Tells the script as steps: a command together with the continuing lines after it. Begin opens a
// step, Run collects its outcomes and Flush prints it against last_. Start must come first, since
// it takes the first baseline; the calls then follow the script's order, and Finish closes a run
// that succeeded.
class Narrator {
 public:
  Narrator(Session& session, bool keep) : session_(session), keep_(keep) {}

  void Start() {
    last_ = watcher_.Look(session_.font);
    std::printf("At the start:\n");
    Print(Overview(last_));
  }

  void Chapter(const std::string& title) {
    // The open step is printed first, or its lines would appear under the new heading.
    Flush();
    std::printf("\n== %d. %s ==\n", ++chapters_, title.c_str());
  }

  void Sentence(const std::string& text) {
    Flush();
    std::printf("   %s\n", text.c_str());
  }

  // Runs a line; false when the demo must stop (status set).
  bool Run(const ScriptLine& line) {
    size_t used = 0;
    // FindCommand reports how many words the command's name took, and the remaining words are its
    // arguments. The result is used unchecked, so the line must name a known command, as lines
    // from ParseScript are expected to.
    const Command* command = FindCommand(line.words, &used);
    std::vector<Token> args(line.words.begin() + static_cast<long>(used), line.words.end());
    std::string name = command->name;
    // A continuing line opens a step of its own when none is open, for example a check that
    // directly follows a sentence, whose Flush closed the step before.
    if (!open_ || !Continues(name)) Begin(name);
    // Must follow Begin, whose Flush still looks at the world as it was before the load.
    if (name == "load") watcher_.Reset();
    double clock = W().SimTime();
    Outcome o = command->run(session_, args);
    // Sounds are collected before the outcome is judged, so the Flush for a failed line prints
    // them as well.
    for (const std::string& call : TakeSounds(session_)) sounds_.push_back(call);
    session_.sounds.clear();
    if (o.kind == Outcome::Error) {
      Flush();
      std::fprintf(stderr, "qorsim demo: %s:%d: %s\n", kDemoScriptName, line.number,
                   o.text.c_str());
      status_ = ExitStatus::kError;
      return false;
    }
    // The failure goes to both streams: into the transcript below the step it belongs to, and to
    // stderr with the script's name and line number.
    if (o.kind == Outcome::Failed) {
      Flush();
      std::printf("      FAILED         %s: %s\n", line.source.c_str(), o.text.c_str());
      std::fprintf(stderr, "qorsim demo: %s:%d: expectation failed: %s\n  %s\n", kDemoScriptName,
                   line.number, line.source.c_str(), o.text.c_str());
      status_ = ExitStatus::kFailed;
      return false;
    }
    if (name == "key") {
      KeyPress k;
      std::string unused;
      // Parsed again only to get the key code for KeyMeaning; the result is not checked because
      // the command has just accepted the same text.
      ParseKey(args[0].text, &k, &unused);
      size_t at = o.text.find("returned ");
      // Takes the single character after the nine of "returned ", so "returned 1" gives "1"; "?"
      // stands in when the outcome has no such words.
      std::string returned = at == std::string::npos ? "?" : o.text.substr(at + 9, 1);
      head_ = "key " + args[0].text + KeyMeaning(k.code) + "; returns " + returned;
    } else if (name == "run" || name == "frame") {
      // Adds up over the step: a run of 5 s followed by one of 2.5 s is told as 7.5 s. The marker
      // is set only when no action has given the step its heading.
      ran_ += W().SimTime() - clock;
      if (head_.empty()) head_ = kTimeOnly;
    } else if (name.compare(0, 7, "expect ") == 0) {
      // Failed checks have returned above, so this counts those that held.
      ++checks_;
      tail_.push_back({"checked", o.text.compare(0, 4, "ok, ") == 0 ? o.text.substr(4) : o.text});
    } else if (name == "print hud") {
      for (const std::string& row : watcher_.Look(session_.font).hudRows)
        tail_.push_back({"HUD", "| " + row});
    } else if (name.compare(0, 6, "print ") == 0) {
      tail_.push_back({"print", o.text});
      for (const std::string& d : o.detail) tail_.push_back({"", d});
    } else {
      head_ = o.text;
      if (name == "picture" || name == "save")
        head_ += keep_ ? " (in the kept working folder)" : " (qorsim demo --keep keeps it)";
    }
    return true;
  }

  void Flush() {
    // Makes repeated calls harmless: Chapter, Sentence, Begin and Finish may each call this in a
    // row, and the step is printed once.
    if (!open_) return;
    open_ = false;
    BaseView now = watcher_.Look(session_.font);
    std::string time;
    // A step of time alone reads "time runs 5 s"; after an action the same time reads ", then 5
    // s".
    if (ran_ > 0) time = (head_ == kTimeOnly ? "time runs " : ", then ") + Num(ran_) + " s";
    if (head_ == kTimeOnly) head_.clear();
    std::printf("   > %s%s (clock %s s)\n", head_.c_str(), time.c_str(), Num(now.clock).c_str());
    std::vector<Line> lines;
    lines.push_back({"message", now.message == last_.message
                                    ? std::string("unchanged")
                                    : (now.message.empty() ? "(empty)" : Quoted(now.message))});
    // The test for a quiet step has to come while this list holds nothing but real changes,
    // because sounds and the "nothing changes" line are appended to it afterwards.
    std::vector<Line> changed = Changes(last_, now, reloaded_);
    // A step that only looks (a picture, a save) shows no empty change lines.
    bool quiet = passive_ && changed.empty() && sounds_.empty() && now.message == last_.message;
    // More than three calls are folded into a count and the distinct first words, in order of
    // first use: "a 1", "a 2", "b 1", "a 3" become "4 calls: a, b".
    if (sounds_.size() > 3) {
      std::set<std::string> names;
      std::string list;
      for (const std::string& call : sounds_) {
        std::string name = call.substr(0, call.find(' '));
        if (names.insert(name).second) list += (list.empty() ? "" : ", ") + name;
      }
      changed.push_back({"sound", std::to_string(sounds_.size()) + " calls: " + list});
    } else {
      for (const std::string& call : sounds_) changed.push_back({"sound", call});
    }
    if (changed.empty())
      changed.push_back(
          {"", now.message == last_.message ? "nothing changes" : "nothing else changes"});
    if (quiet) lines.clear();
    if (!quiet) lines.insert(lines.end(), changed.begin(), changed.end());
    lines.insert(lines.end(), tail_.begin(), tail_.end());
    Print(lines);
    // Normally the clock's advance is added: from 100 to 107.5 gives 7.5. After a load, or when
    // the clock reads less than before, the whole new reading is added, as if it had started from
    // zero.
    simulated_ += now.clock >= last_.clock && !reloaded_ ? now.clock - last_.clock : now.clock;
    // Comes last because everything above compares with the previous step's view.
    last_ = now;
  }

  void Finish() {
    Flush();
    std::printf("\nAt the end:\n");
    Print(Overview(last_));
  }

  ExitStatus status() const { return status_; }
  int steps() const { return steps_; }
  int checks() const { return checks_; }
  int chapters() const { return chapters_; }
  double simulated() const { return simulated_; }
  const BaseView& last() const { return last_; }

 private:
  void Begin(const std::string& name) {
    // Flush still needs the old step's heading, tail, sounds and flags, so nothing may be reset
    // before it.
    Flush();
    open_ = true;
    ++steps_;
    head_.clear();
    tail_.clear();
    sounds_.clear();
    ran_ = 0;
    reloaded_ = name == "load";
    // Marks a step whose first command only looks or lets time pass; Flush then leaves out the
    // change lines if nothing did change.
    passive_ = name == "picture" || name == "save" || Continues(name);
  }

  // Held by reference, so the Session must outlive the narrator.
  Session& session_;
  bool keep_;
  BaseWatcher watcher_;
  BaseView last_;
  bool open_ = false, reloaded_ = false, passive_ = false;
  // The step's heading, from its action; tail_ holds the check and print results shown below the
  // changes.
  std::string head_;
  std::vector<Line> tail_;
  std::vector<std::string> sounds_;
  double ran_ = 0, simulated_ = 0;
  int steps_ = 0, checks_ = 0, chapters_ = 0;
  ExitStatus status_ = ExitStatus::kDone;
};

}  // namespace

ExitStatus RunDemo(const Options& options, const std::string& installDir) {
  auto started = std::chrono::steady_clock::now();
  std::string error;
  std::vector<ScriptLine> lines;
  // Parsed before the stage is made, so a script error ends the demo without preparing a folder.
  if (!ParseScript(kDemoScriptText, kDemoScriptName, &lines, &error)) {
    std::fprintf(stderr, "qorsim demo: %s\n", error.c_str());
    return ExitStatus::kError;
  }
  // Read from the same text as the commands, which is what makes the two sets of line numbers
  // agree.
  Narration narration = ReadNarration(kDemoScriptText);

  FolderOptions folder_options;
  folder_options.installDir = installDir;
  folder_options.keep = options.keep;
  fs::path sound =
      fs::path(FindInstall(installDir).plugins) / kDemoSoundVariant / "OrbiterSound.dll";
  // Without the add-on's library the variant stays unset, and the demo runs without sound.
  if (fs::is_regular_file(sound)) folder_options.soundVariant = kDemoSoundVariant;
  Stage stage({"qorsim demo: ", false});
  // Made absolute now, so that a later change of the current directory cannot move where the
  // picture goes.
  fs::path picture = options.picture.empty() ? fs::path() : fs::absolute(options.picture);
  if (!stage.Make(folder_options)) return ExitStatus::kError;
  // The scenario and script have to be in the folder before Open.
  if (!stage.CarryScenario(kDemoScenarioName, kDemoScenarioText) ||
      !stage.Carry(kDemoScriptName, kDemoScriptText)) {
    stage.Tell("cannot write the demo's files into " + stage.Dir());
    return ExitStatus::kError;
  }
  if (!stage.Open()) return ExitStatus::kError;

  sim::World& world = W();
  Session session;
  session.folder = stage.Dir();
  // Left in place, these calls would be told as sounds of the first step.
  TakeSounds(session);  // the set-up calls of the load
  session.sounds.clear();
  std::printf(
      "QOR demo: the base %s in the stand-in host, with its visitors and crew.\n"
      "It runs the bundled scenario %s and script %s in a fresh working folder%s.\n"
      "As a plain script: qorsim run examples/demo/%s --script examples/demo/%s\n\n",
      FindBase() ? world.NameOf(FindBase()).c_str() : "(none)", kDemoScenarioName, kDemoScriptName,
      folder_options.soundVariant.empty() ? "" : ", with the sound add-on", kDemoScenarioName,
      kDemoScriptName);
  Narrator narrator(session, options.keep);
  narrator.Start();
  size_t next = 0;
  int last_line = lines.empty() ? 0 : lines.back().number;
  int end =
      std::max(last_line, narration.chapters.empty() ? 0 : narration.chapters.rbegin()->first);
  bool going = true;
  for (int number = 1; going && number <= end; ++number) {
    if (narration.chapters.count(number)) narrator.Chapter(narration.chapters[number]);
    if (narration.sentences.count(number)) narrator.Sentence(narration.sentences[number]);
    // Relies on ascending line numbers, one command to each: a line whose number has already
    // passed would never match, and would hold back all those after it.
    if (next < lines.size() && lines[next].number == number) going = narrator.Run(lines[next++]);
  }
  ExitStatus status = narrator.status();
  // A stopped run has already flushed its step in Run, so it gets no closing overview and no
  // picture.
  if (status == ExitStatus::kDone) narrator.Finish();
  if (status == ExitStatus::kDone && !picture.empty()) {
    // Finish has just refreshed last(), so the picture shows the end state. A picture that cannot
    // be written turns the status into an error even though every check held.
    if (WritePicture(picture.string(), narrator.last(), &error)) {
      std::printf("picture of the end drawn to %s\n", options.picture.c_str());
    } else {
      stage.Tell(error);
      status = ExitStatus::kError;
    }
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Printed for stopped runs too; the early returns above, before the narration starts, skip it.
  std::printf(
      "\ndemo %s: %d chapters, %d steps, %d checks held; %s s of simulated time in %s s; "
      "exit status %d\n",
      status == ExitStatus::kDone ? "done" : "stopped", narrator.chapters(), narrator.steps(),
      narrator.checks(), Num(narrator.simulated()).c_str(), Num(seconds).c_str(), Code(status));
  if (options.keep) std::printf("working folder kept: %s\n", stage.Dir().c_str());
  return status;
}

}  // namespace qorsim
