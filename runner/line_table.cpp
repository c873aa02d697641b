/*
 * Maps the words of a script line to a command, checks its arguments and runs it. FindCommand
 * picks a row of kCommands, CheckArguments walks that row's kind letters beside the arguments, and
 * RunLine calls the row's function. RunLine does not check the arguments again, so they must have
 * passed CheckArguments before. After the command, RunLine compares the host with what it was
 * before and adds new or deleted vessels, a changed debug line and sound calls to the text.
 */
#include "line_table.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "base_layout.h"
#include "commands.h"
#include "format.h"
#include "keys.h"
#include "module_checks.h"
#include "world.h"

namespace qorsim {

namespace {

sim::World& W() { return sim::World::Get(); }

// The integer kinds of the command table and the values each may take:
// what the host takes the value as.
struct IntegerRange {
  char kind;
  // Both bounds are allowed values. They are long long because the top colour, UINT32_MAX, does
  // not fit a 32-bit int.
  long long least, most;
  const char* says;
};
const IntegerRange kIntegerRanges[] = {
    {'i', INT32_MIN, INT32_MAX, "an integer here is from -2147483648 to 2147483647"},
    {'p', 0, INT32_MAX, "a docking port is from 0 to 2147483647"},
    {'o', 1, INT32_MAX, "it counts from 1 to 2147483647"},
    {'c', 0, UINT32_MAX, "a colour is from 0 to 0xFFFFFFFF"},
};

// CheckKind uses the result without a null test, so a letter it treats as an integer kind must
// have a row in kIntegerRanges.
const IntegerRange* RangeOf(char kind) {
  for (const IntegerRange& r : kIntegerRanges)
    if (r.kind == kind) return &r;
  return nullptr;
}

// The base's moving parts by name, beside the animation numbers the host
// counts (the N-th animation the base creates): lifts, pad door leaves,
// hatch leaves, airlock doors, the main door's three parts.
const std::vector<NamedAnimation>& NamedAnimations() {
  // Built on the first call and not changed afterwards, so the pointers that AnimationNamed hands
  // out stay valid.
  static const std::vector<NamedAnimation> names = [] {
    std::vector<NamedAnimation> n;
    namespace layout = qor::layout;
    for (int pad = 0; pad < layout::kPadCount; ++pad) {
      // Pads count from 0 in the layout and from 1 in scripts: pad 0 gives pad1.lift, pad1.doors
      // and so on. The .b leaf of a pair has the number right after its first leaf.
      const std::string p = "pad" + std::to_string(pad + 1);
      n.push_back({p + ".lift", layout::PadLiftAnimation(pad)});
      n.push_back({p + ".doors", layout::PadDoorsAnimation(pad)});
      n.push_back({p + ".doors.b", layout::PadDoorsAnimation(pad) + 1});
      n.push_back({p + ".hatch", layout::PadHatchAnimation(pad)});
      n.push_back({p + ".hatch.b", layout::PadHatchAnimation(pad) + 1});
    }
    for (int airlock = 0; airlock < layout::kAirlockCount; ++airlock)
      n.push_back({"airlock" + std::to_string(airlock + 1) + ".door",
                   layout::AirlockDoorAnimation(airlock)});
    n.push_back({"main.door", layout::kMainDoorRightAnimation});
    n.push_back({"main.door.stage1", layout::kMainDoorRightFirstStageAnimation});
    n.push_back({"main.door.left", layout::kMainDoorLeftAnimation});
    return n;
  }();
  return names;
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

// Tests one argument against one kind letter and converts it just to see whether that works; the
// value is dropped, and the command gets the token. A quoted token fails the number, integer and
// on|off kinds even when its text would fit, and a t must be quoted.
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
      // ParseInteger saturates, so 99999999999999999999 arrives as the largest long long and fails
      // here as out of range instead of wrapping to a small value.
      const IntegerRange* range = RangeOf(kind);
      if (i >= range->least && i <= range->most) return true;
      *error = "'" + t.text + "' is out of range (" + range->says + ")";
      return false;
    }
    case 'm':
      // An animation number, or a part of the base by name.
      if (!t.quoted && AnimationNamed(t.text)) return true;
      // Part names were tried above, so an unquoted text that is not an integer either gets the
      // message that lists the names.
      if (!t.quoted && !ParseInteger(t.text, &i)) {
        *error = "'" + t.text +
                 "' is neither an animation number nor a part of the base (pad1.lift, "
                 "pad1.doors, pad1.doors.b, pad1.hatch, pad1.hatch.b, ... pad5, airlock1.door "
                 "... airlock5.door, main.door, main.door.stage1, main.door.left)";
        return false;
      }
      // What is left is an integer or a quoted token. The rules of o settle both: 0 is out of
      // range because animations count from 1, and "3" in quotes is not an integer.
      return CheckKind('o', t, error);
    case 't':
      if (t.quoted) return true;
      *error = "'" + t.text + "' must be a text in double quotes";
      return false;
    case 's':
      if (!t.quoted && (t.text == "on" || t.text == "off")) return true;
      *error = "'" + t.text + "' must be on or off";
      return false;
    // The key is parsed into a local that is thrown away; the call is made for its verdict and its
    // message.
    case 'k':
      return ParseKey(t.text, &k, error);
  }
  *error = "bad argument kind";
  return false;
}

// What a line did to the host's list, told from the list's journal: the
// vessels it created in the order of the list after the line, then those it
// deleted in the order of the list before it. A vessel's first change tells
// whether it was listed before the line, its last whether it is after; one
// made and deleted within the line was in neither list and is not told.
std::string ListOutcome(const std::vector<sim::ListChange>& changes) {
  if (changes.empty()) return "";
  // For each vessel, its first and its last change in the journal. The pointers refer into
  // `changes`, which must outlive their use here.
  std::map<OBJHANDLE, std::pair<const sim::ListChange*, const sim::ListChange*>> ends;
  for (const sim::ListChange& c : changes) {
    // The first change of a vessel fills both ends; a later one finds the entry in place and moves
    // just the last end.
    auto placed = ends.try_emplace(c.vessel, &c, &c);
    if (!placed.second) placed.first->second.second = &c;
  }
  std::vector<const sim::ListChange*> created, deleted;
  for (const auto& e : ends) {
    // A first change that is an entry means the vessel was not listed before. Entered then deleted
    // gives before = false and after = false, and deleted then entered again gives true and true,
    // so neither is reported.
    const bool before = !e.second.first->entered, after = e.second.second->entered;
    if (!before && after) created.push_back(e.second.second);
    if (before && !after) deleted.push_back(e.second.first);
  }
  // The list stands in the order its vessels entered it.
  const auto listed = [](const sim::ListChange* a, const sim::ListChange* b) {
    return a->listed < b->listed;
  };
  // The map is ordered by handle, which says nothing of the list, so both groups are sorted before
  // the text is made.
  std::sort(created.begin(), created.end(), listed);
  std::sort(deleted.begin(), deleted.end(), listed);
  std::string text;
  for (const sim::ListChange* c : created)
    text += "; vessel " + c->name + " (" + c->className + ") created";
  for (const sim::ListChange* c : deleted) text += "; vessel " + c->name + " deleted";
  return text;
}

}  // namespace

const NamedAnimation* AnimationNamed(const std::string& name) {
  for (const NamedAnimation& n : NamedAnimations())
    if (n.name == name) return &n;
  return nullptr;
}

// The reverse of AnimationNamed; the first entry with the number wins.
std::string AnimationName(int number) {
  for (const NamedAnimation& n : NamedAnimations())
    if (n.number == number) return n.name;
  return "";
}

const std::vector<Command>& Commands() { return kCommands; }

// Returns a pointer into kCommands and sets `used` only when a command is found. A quoted word
// cannot be part of a command name, so print "debug" is no command.
const Command* FindCommand(const std::vector<Token>& words, size_t* used) {
  if (words.empty() || words[0].quoted) return nullptr;
  std::string two = words.size() > 1 && !words[1].quoted ? words[0].text + " " + words[1].text : "";
  // Two-word names are tried before one-word names. For "key k" no row is called "key k", so the
  // second loop finds key with one word used and k stays an argument.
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

// Walks the kind letters and the arguments together, with `at` as the next argument not yet taken.
// For frame, whose kinds are n?, no argument passes, one number passes, and a second is reported
// as too many.
bool CheckArguments(const Command& command, const std::vector<Token>& args, std::string* error) {
  size_t at = 0;
  for (const char* p = command.args; *p; ++p) {
    char kind = *p;
    // The mark after a letter is consumed here, so the loop's own step goes on to the next letter.
    // Reading p[1] stays within the string, as at the last letter it is the terminating zero.
    char repeat = p[1] == '?' || p[1] == '*' ? *++p : 0;
    if (at >= args.size()) {
      // An optional or repeated kind may have no argument at all; a later kind without a mark
      // still fails.
      if (repeat) continue;
      *error = "too few arguments";
      return false;
    }
    // A starred kind takes all the arguments that remain, so it has to be the last in its row.
    do {
      if (!CheckKind(kind, args[at], error)) return false;
      ++at;
    } while (repeat == '*' && at < args.size());
  }
  if (at < args.size()) {
    *error = "too many arguments, from '" + args[at].text + "' on";
    return false;
  }
  // The extra check runs last and can therefore count on the number and the kinds of the
  // arguments.
  return !command.check || command.check(args, error);
}

Outcome RunLine(Session& session, const ScriptLine& line) {
  size_t used = 0;
  const Command* command = FindCommand(line.words, &used);
  if (!command) return Error("unknown line");
  // The name's own words are cut off: for expect anim BASE pad1.lift 1, `used` is 2 and the
  // command sees BASE as args[0].
  std::vector<Token> args(line.words.begin() + static_cast<long>(used), line.words.end());

  // A copy taken before the command runs, so that a changed debug line shows up afterwards.
  const std::string debug = W().DebugLine();
  // A load names its new world itself; any other line tells what it changed
  // of the list, and only that is read, so that a line costs the same in a
  // world of any size.
  const bool replaces_world = command->run == CmdLoad;
  // The watch has to exist before the command runs in order to see its changes; for a load it
  // stays empty and no vessel changes are told.
  std::optional<sim::ListWatch> watch;
  if (!replaces_world) watch.emplace();

  Outcome o = command->run(session, args);
  // An error goes back as the command made it, without the additions below. A failed expectation
  // does go on and gets them.
  if (o.kind == Outcome::Error) return o;

  // What else the line changed, as the host sees it.
  std::string also = watch ? ListOutcome(watch->Changes()) : std::string();
  if (debug != W().DebugLine()) also += "; debug line " + Quote(W().DebugLine());
  std::vector<std::string> sounds = TakeSounds(session);
  // Up to three sound calls are written out one by one; four become "4 sound calls" with a pointer
  // to print sounds.
  if (sounds.size() > 3)
    also += "; " + Count(sounds.size(), "sound call") + " (print sounds lists them)";
  else
    for (const std::string& call : sounds) also += "; sound " + call;
  o.text += also;
  return o;
}

}  // namespace qorsim
