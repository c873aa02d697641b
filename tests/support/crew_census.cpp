/*
 * Turns scenario text into a list of crew members in two passes over its ship blocks, and
 * separately inspects the running world for transfers that should have ended. The first pass
 * collects roster and transfer lines and notes which transfer vessels those lines name. The second
 * needs that complete set to tell an orphaned transfer vessel from one still attended, whatever
 * the order of the blocks. Members are not merged, so a doubled one stays visible as two entries.
 */
#include "crew_census.h"

#include <cstdlib>
#include <set>
#include <sstream>

#include "world.h"

namespace census {

namespace {

std::string Trim(const std::string& s) {
  // Stripping '\r' lets text with CR LF line ends match the same markers and keys.
  const size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string Blanked(std::string s) {
  for (char& c : s) {
    if (c == '_') c = ' ';
  }
  return s;
}

bool ReadInt(const std::string& s, int* out) {
  // For an empty string strtol would leave end on the terminator, and the text would pass as 0.
  if (s.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

// The value after "KEY " on a block line, or false.
bool ValueOf(const std::string& line, const std::string& key, std::string* value) {
  // The blank is part of the match, so the key AGE does not take a line that starts with AGES.
  if (line.compare(0, key.size() + 1, key + " ") != 0) return false;
  *value = Trim(line.substr(key.size() + 1));
  return true;
}

struct Block {
  std::string name, cls;
  std::vector<std::string> lines;
};

std::vector<Block> Blocks(const std::string& scenario) {
  std::vector<Block> blocks;
  std::istringstream in(scenario);
  bool ships = false;
  // Points into blocks, which grows only while no block is open, so a reallocation cannot leave it
  // dangling while in use.
  Block* open = nullptr;
  for (std::string raw; std::getline(in, raw);) {
    const std::string t = Trim(raw);
    if (t == "BEGIN_SHIPS") {
      ships = true;
    } else if (t == "END_SHIPS") {
      ships = false;
    } else if (!ships) {
      continue;
    } else if (open == nullptr) {
      const size_t colon = t.rfind(':');
      if (colon == std::string::npos) continue;
      blocks.push_back({t.substr(0, colon), t.substr(colon + 1), {}});
      open = &blocks.back();
    } else if (t == "END") {
      open = nullptr;
    } else {
      open->lines.push_back(t);
    }
  }
  return blocks;
}

// A crew vessel's member from its name: "UMmu_" + role + "-" + name, blanks as '_'.
void MemberOfCrewVessel(const std::string& vessel, Member* m) {
  // The caller has checked the five-character prefix. UMmu_Eng-Bram_Oakhill gives role Eng and
  // name Bram Oakhill; without a dash the whole tail is the name.
  const std::string tail = Blanked(vessel.substr(5));
  const size_t dash = tail.find('-');
  m->role = dash == std::string::npos ? "" : tail.substr(0, dash);
  m->name = dash == std::string::npos ? tail : tail.substr(dash + 1);
}

}  // namespace

bool ReadToken(const std::string& token, Member* out) {
  std::vector<std::string> fields;
  std::stringstream value(token);
  for (std::string f; std::getline(value, f, '-');) fields.push_back(f);
  // A dash inside a name or before a number adds a field, so Eng-Bram-41--5-80 splits into six and
  // is refused.
  if (fields.size() != 5u) return false;
  out->role = fields[0];
  out->name = Blanked(fields[1]);
  return !out->name.empty() && ReadInt(fields[2], &out->age) && ReadInt(fields[3], &out->pulse) &&
         ReadInt(fields[4], &out->weight);
}

Census Take(const std::string& scenario) {
  Census c;
  const std::vector<Block> blocks = Blocks(scenario);
  std::set<std::string> lookedAfter;  // transfer vessels a sender looks after
  for (const Block& b : blocks) {
    for (const std::string& line : b.lines) {
      std::string value;
      if (ValueOf(line, "UMMUCREW", &value)) {
        Member m;
        if (!ReadToken(value, &m)) {
          c.anomalies.push_back(b.name + ": unreadable crew line " + line);
          continue;
        }
        m.where = b.name + " roster";
        c.members.push_back(m);
      } else if (ValueOf(line, "UMMUTRANSFER", &value)) {
        // The token ends at the first blank and the transfer vessel's name follows; without a
        // blank the member still counts, but no vessel is marked as looked after.
        const size_t blank = value.find(' ');
        Member m;
        if (!ReadToken(value.substr(0, blank), &m)) {
          c.anomalies.push_back(b.name + ": unreadable transfer line " + line);
          continue;
        }
        m.where = b.name + " transfer";
        if (blank != std::string::npos) lookedAfter.insert(Trim(value.substr(blank)));
        c.members.push_back(m);
      }
    }
  }
  for (const Block& b : blocks) {
    if (b.cls != "UMmu") continue;
    if (b.name.compare(0, 5, "UMmuT") == 0) {
      if (lookedAfter.count(b.name) == 0) c.anomalies.push_back(b.name + ": nobody's transfer");
      continue;
    }
    if (b.name.compare(0, 5, "UMmu_") != 0) continue;
    Member m;
    MemberOfCrewVessel(b.name, &m);
    m.where = b.name;
    // Once a DATAPOINT line is read its numbers win in either order: it overwrites earlier AGE,
    // PULSE and WEIGHT lines and shuts out later ones.
    bool point = false;
    for (const std::string& line : b.lines) {
      std::string value;
      if (ValueOf(line, "DATAPOINT", &value)) {
        std::istringstream p(value);
        double age = 0, pulse = 0, weight = 0;
        p >> age >> pulse >> weight;
        m.age = static_cast<int>(age);
        m.pulse = static_cast<int>(pulse);
        m.weight = static_cast<int>(weight);
        point = true;
      } else if (!point && ValueOf(line, "AGE", &value)) {
        ReadInt(value, &m.age);
      } else if (!point && ValueOf(line, "PULSE", &value)) {
        ReadInt(value, &m.pulse);
      } else if (!point && ValueOf(line, "WEIGHT", &value)) {
        ReadInt(value, &m.weight);
      }
    }
    c.members.push_back(m);
  }
  return c;
}

std::vector<std::string> StuckTransfers() {
  const sim::World& w = sim::World::Get();
  std::vector<std::string> stuck;
  for (OBJHANDLE h : w.Vessels()) {
    const std::string name = w.NameOf(h);
    if (w.ClassOf(h) != "UMmu" || name.compare(0, 5, "UMmuT") != 0) continue;
    // UMmuTBase1 names Base1 as its receiver.
    const OBJHANDLE receiver = w.VesselByName(name.substr(5));
    sim::AttachmentView lock;
    if (receiver == nullptr) {
      stuck.push_back(name + " waits for a receiver that is gone");
    } else if (!w.FindAttachment(receiver, "UMmu", &lock) || lock.toparent) {
      stuck.push_back(name + " waits for a receiver without a crew airlock");
    } else if (lock.rot.x != 0 && lock.rot.z >= 1) {
      // Reached only when rot.x is nonzero and rot.z is at least 1; if either fails, the transfer
      // may rightly wait and goes unreported.
      stuck.push_back(name + " is not taken in by its open receiver with a free seat");
    }
  }
  return stuck;
}

}  // namespace census
