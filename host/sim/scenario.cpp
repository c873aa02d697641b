// Scenario files: the host's layout (focus block, then one NAME:CLASS block
// per vessel), the host's default vessel lines, and the line reader and
// writer that modules use inside their blocks.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "internal.h"
#include "library.h"

using sim::HostCall;

namespace sim {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> Tokens(const char* line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string t;
  while (in >> t) out.push_back(t);
  return out;
}

enum class NumberText { kRead, kNotANumber, kNotFinite };

NumberText ReadNumber(const std::string& t, double* out) {
  if (t.empty()) return NumberText::kNotANumber;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0') return NumberText::kNotANumber;
  if (!std::isfinite(d)) return NumberText::kNotFinite;
  *out = d;
  return NumberText::kRead;
}

bool ReadIndex(const std::string& t, int* out) {
  if (t.empty() || t[0] == '-' || t[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(t.c_str(), &end, 10);
  if (*end != '\0' || errno != 0 || n > 1000000) return false;
  *out = static_cast<int>(n);
  return true;
}

// Where each word of the line starts and ends, split at the blanks that
// block headers are trimmed of: a vessel name may hold any other character.
std::vector<std::pair<size_t, size_t>> WordSpans(const std::string& line) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) spans.emplace_back(start, i);
  }
  return spans;
}

std::string Vec(const VECTOR3& v) {
  return FormatNumber(v.x) + " " + FormatNumber(v.y) + " " + FormatNumber(v.z);
}

std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

ScenarioError ErrorAt(const std::string& file, int line, const std::string& message) {
  return ScenarioError{line, Where(file, line) + message};
}

// A name or word as a message shows it: in double quotes, control characters
// as \xNN, so that the message stays one line.
std::string Shown(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(c));
      out += hex;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string Words(size_t n) { return std::to_string(n) + (n == 1 ? " word" : " words"); }

// An error of the block line being read; every one is kept, so that one
// load tells them all.
void Report(Vessel* v, const std::string& message) {
  ScenarioReader* r = v->cold->loading;
  if (r != nullptr) r->errors.push_back(ErrorAt(r->file, r->currentLine, message));
}

World::LeftLineReason& LeftReason() {
  static World::LeftLineReason reason;
  return reason;
}

// "KEY X Y Z": a wrong count of words is one error, each word that does not
// read as a number another.
bool ReadVector(Vessel* v, const std::vector<std::string>& t, VECTOR3* out) {
  const std::string needs = t[0] + " needs 3 numbers";
  bool ok = t.size() == 4;
  if (!ok) Report(v, needs + ", found " + std::to_string(t.size() - 1));
  double c[3] = {0, 0, 0};
  for (size_t i = 1; i < t.size(); ++i) {
    double d = 0;
    const NumberText read = ReadNumber(t[i], &d);
    if (read == NumberText::kRead) {
      if (i <= 3) c[i - 1] = d;
      continue;
    }
    ok = false;
    Report(v, Shown(t[i]) +
                  (read == NumberText::kNotFinite ? " is not a finite number ("
                                                  : " is not a number (") +
                  needs + ")");
  }
  *out = VECTOR3{c[0], c[1], c[2]};
  return ok;
}

struct Block {
  std::string name, className;
  int line = 0;
  bool make = true;  // false: its header or its END is wrong, and that is told
  std::vector<ScenarioLine> lines;
};

ScenarioLine LineOf(const std::string& raw, int number) { return ScenarioLine{Trim(raw), number}; }

VESSELSTATUS DefaultStatus() {
  VESSELSTATUS s{};
  s.status = 1;
  s.fuel = 1.0;
  s.rbody = &H().earth;
  return s;
}

// ovcInit, class set-up and the block's lines; the status is applied and a
// vessel without a position is put beside the first vessel. The block's
// errors are added to *errors, and the vessel is returned even so, that a
// load may find the errors of its links too; null when no vessel was made
// or it was deleted while loading.
Vessel* CreateFromBlock(const std::string& file, const Block& b, std::vector<PendingLink>* links,
                        std::vector<ScenarioError>* errors) {
  Host& h = H();
  Vessel* first = h.order.empty() ? nullptr : h.order.front();
  std::string why;
  Vessel* v = MakeVessel(b.name, b.className, &why);
  if (v == nullptr) {
    // A block made from lines alone has no header line to point at.
    errors->push_back({b.line, (b.line > 0 ? Where(file, b.line) : std::string()) + why});
    return nullptr;
  }
  {
    CallbackScope scope(v);
    v->iface2->clbkSetClassCaps(nullptr);
  }
  ScenarioReader reader;
  reader.file = file;
  reader.lines = b.lines;
  reader.currentLine = b.line;
  VESSELSTATUS status = DefaultStatus();
  v->cold->loading = &reader;
  if (!Leaving(v)) {
    CallbackScope scope(v);
    v->iface2->clbkLoadStateEx(&reader, &status);
  }
  v->cold->loading = nullptr;
  std::vector<std::string>& warnings = H().scenarioWarnings;
  warnings.insert(warnings.end(), reader.warnings.begin(), reader.warnings.end());
  errors->insert(errors->end(), reader.errors.begin(), reader.errors.end());
  if (Leaving(v)) {
    errors->push_back(ErrorAt(file, b.line, "vessel \"" + b.name + "\" was deleted while loading"));
    return nullptr;
  }
  // A block with errors does not stay: it is neither placed nor set.
  if (reader.errors.empty()) {
    ApplyStatus(v, status);
    if (!reader.rposSeen && first != nullptr) {
      const VECTOR3 beside{2000.0 + 100.0 * h.placedBeside++, 0.0, 0.0};
      v->pos = Add(Mul(first->rot, beside), first->pos);
      v->landed = true;
    }
  }
  links->insert(links->end(), reader.links.begin(), reader.links.end());
  return v;
}

// A link to a vessel named in `unmade` (a block whose own error is told) is
// passed over without a word.
bool Resolve(const std::string& file, const PendingLink& link, const std::set<std::string>& unmade,
             std::vector<ScenarioError>* errors) {
  auto fail = [&](const std::string& message) {
    errors->push_back(ErrorAt(file, link.line, message));
    return false;
  };
  Vessel* v = link.vessel;
  Vessel* other = AsVessel(World::Get().VesselByName(link.other));
  if (other == nullptr) {
    if (unmade.count(link.other) != 0) return false;
    return fail(std::string(link.dock ? "DOCKED" : "ATTACHED") + " names unknown vessel " +
                Shown(link.other));
  }
  if (link.dock) {
    std::string why;
    if (!DockPair(v, link.port, other, link.otherPort, &why)) return fail(why);
    return true;
  }
  Attachment* own = nullptr;
  for (Attachment* a : v->childPoints) {
    if (own == nullptr && a->id == link.ownId) own = a;
  }
  Attachment* held = nullptr;
  for (Attachment* a : other->parentPoints) {
    if (held == nullptr && a->id == link.otherId) held = a;
  }
  if (own == nullptr)
    return fail("vessel \"" + v->name + "\" has no attachment point " + Shown(link.ownId));
  if (held == nullptr)
    return fail("vessel \"" + other->name + "\" has no attachment point " + Shown(link.otherId));
  if (!Attach(other, held, v, own))
    return fail("cannot attach \"" + v->name + "\" to \"" + other->name + "\"");
  return true;
}

void PostCreate(Vessel* v) {
  if (v == nullptr || Leaving(v)) return;
  CallbackScope scope(v);
  v->iface2->clbkPostCreation();
}

void FocusAtStart(Vessel* f) {
  Host& h = H();
  if (f == nullptr || Leaving(f)) return;
  h.focus = f;
  CallbackScope scope(f);
  f->iface2->clbkFocusChanged(true, f, nullptr);
}

// A scenario holds finite numbers only (ReadNumber refuses others): a value
// that overflowed is written as the largest finite number of its sign, one
// that is no number at all as 0, and the save says so.
std::string SavedVec(const Vessel* v, ScenarioWriter* w, const char* key, const VECTOR3& value) {
  VECTOR3 kept = value;
  bool changed = false;
  for (double* c : {&kept.x, &kept.y, &kept.z}) {
    if (std::isfinite(*c)) continue;
    *c = std::isnan(*c) ? 0.0 : std::copysign(DBL_MAX, *c);
    changed = true;
  }
  if (changed) {
    w->notes.push_back(v->name + ": " + key + " " + Vec(value) + " saved as " + Vec(kept) +
                       " (a scenario holds finite numbers only)");
  }
  return Vec(kept);
}

// Written beside the old file, then renamed over it: a failed save leaves
// the old file whole, and a process that maps the old file keeps reading it.
bool WriteBesideAndRename(const std::string& path, const std::string& text, std::string* why) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  if (!target.has_filename()) return false;
  std::error_code ec;
  fs::path temp;
  for (int n = 0; temp.empty(); ++n) {
    if (n == 100) return false;
    const fs::path candidate = target.parent_path() / (".saving-" + std::to_string(n) + ".tmp");
    if (!fs::exists(fs::symlink_status(candidate, ec))) temp = candidate;
  }
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    *why = " (" + ec.message() + ")";
    std::error_code ignored;
    fs::remove(temp, ignored);
    return false;
  }
  return true;
}

}  // namespace

bool NameKeptByScenario(const std::string& name, std::string* why) {
  auto refuse = [why](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  if (name.empty()) return refuse("empty vessel name");
  // Names travel as zero-terminated texts: with a NUL inside, a name would be
  // another name there.
  if (name.find('\0') != std::string::npos) return refuse("vessel name holds a NUL byte");
  const std::string named = "vessel name " + Shown(name);
  if (name.find('\n') != std::string::npos)
    return refuse(named + " holds a line break, which would end its scenario header");
  if (IsBlank(name.front()))
    return refuse(named + " begins with a blank, which its scenario header would lose");
  if (IsBlank(name.back()))
    return refuse(named + " ends with a blank, which its scenario header would lose");
  if (name.front() == ';')
    return refuse(named + " begins with ';', which would make its scenario header a note");
  return true;
}

bool ClassKeptByScenario(const std::string& className, std::string* why) {
  // The header splits at its last ':'; the loader trims the class name.
  const bool kept =
      className.find_first_of(std::string(":\n\0", 3)) == std::string::npos &&
      (className.empty() || (!IsBlank(className.front()) && !IsBlank(className.back())));
  if (!kept && why) {
    *why = "unknown vessel class " + Shown(className) +
           " (a class name holds no ':' or line break and no blank at either end)";
  }
  return kept;
}

// The shortest digits that read back as d, in plain decimal (630, -10,
// 17.28, 0.000001) from 1e-6 up to below 1e21: at most five zeros between
// the point and the first digit, at most 21 digits before the point. Beyond,
// the plain text would be mostly zeros, and the same digits take an exponent
// as printf's %e writes it (1e-07, 1e+21, 5e-324).
std::string FormatNumber(double d) {
  char buf[64];
  if (!std::isfinite(d)) {  // for messages only: a scenario holds finite numbers
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
  }
  const std::to_chars_result r =
      std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const std::string sci(buf, r.ptr);  // [-]D[.DDD]e(+|-)XX
  const bool negative = sci[0] == '-';
  const size_t e = sci.find('e');
  const size_t lead = negative ? 1 : 0;
  std::string digits = sci.substr(lead, 1);
  if (e > lead + 1) digits += sci.substr(lead + 2, e - lead - 2);
  const int exponent = std::atoi(sci.c_str() + e + 1);
  if (exponent < -6 || exponent > 20) return sci;
  // The point falls after `before` digits; zeros fill up to it either way.
  const int before = exponent + 1;
  const int count = static_cast<int>(digits.size());
  std::string plain = negative ? "-" : "";
  if (before <= 0) {
    plain += "0." + std::string(static_cast<size_t>(-before), '0') + digits;
  } else if (before >= count) {
    plain += digits + std::string(static_cast<size_t>(before - count), '0');
  } else {
    plain += digits.substr(0, static_cast<size_t>(before)) + "." +
             digits.substr(static_cast<size_t>(before));
  }
  return plain;
}

bool ReadNextLine(ScenarioReader* r, char*& line) {
  if (r->next >= r->lines.size()) return false;
  const ScenarioLine& l = r->lines[r->next++];
  r->currentLine = l.number;
  r->buffer.assign(l.text.begin(), l.text.end());
  r->buffer.push_back('\0');
  line = r->buffer.data();
  return true;
}

void WriteLine(ScenarioWriter* w, const char* item, const char* value) {
  if (item == nullptr) return;
  w->out += "  ";
  w->out += item;
  if (value != nullptr && *value != '\0') {
    w->out += ' ';
    w->out += value;
  }
  w->out += '\n';
}

void ParseLine(Vessel* v, char* line, VESSELSTATUS* status) {
  if (line == nullptr) return;
  const std::vector<std::string> t = Tokens(line);
  if (t.empty()) return;
  const std::string& key = t[0];

  if (key == "STATUS") {
    if (t.size() == 1) {
      Report(v, "STATUS needs Landed or Free, found nothing");
    } else if (t.size() > 2) {
      Report(v, "STATUS needs one word, Landed or Free, found " + std::to_string(t.size() - 1));
    } else if (t[1] == "Landed" || t[1] == "Free") {
      if (status) status->status = t[1] == "Landed" ? 1 : 0;
    } else {
      Report(v, Shown(t[1]) + " is not a status (STATUS needs Landed or Free)");
    }
    return;
  }
  if (key == "RPOS" || key == "RVEL" || key == "AROT" || key == "VROT" || key == "DOCK") {
    VECTOR3 value{};
    if (!ReadVector(v, t, &value)) return;
    if (key == "DOCK") {
      auto d = std::make_unique<Dock>();
      d->owner = v;
      d->pos = value;
      v->cold->docks.push_back(std::move(d));
      return;
    }
    if (key == "RPOS" && v->cold->loading != nullptr) v->cold->loading->rposSeen = true;
    if (status == nullptr) return;
    if (key == "RPOS") status->rpos = value;
    if (key == "RVEL") status->rvel = value;
    if (key == "AROT") status->arot = value;
    if (key == "VROT") status->vrot = value;
    return;
  }
  if (key == "DOCKED" || key == "ATTACHED") {
    // The vessel name in the middle is the text from the third word to the
    // last one, exactly as its block header has it, blanks inside included.
    PendingLink link;
    link.vessel = v;
    link.dock = key == "DOCKED";
    const std::string needs = link.dock
                                  ? "DOCKED needs a port, a vessel name and its port"
                                  : "ATTACHED needs a point id, a vessel name and its point id";
    const std::string text(line);
    const std::vector<std::pair<size_t, size_t>> w = WordSpans(text);
    // The words split where the key's did, at the blanks a header is trimmed of.
    if (text.substr(w[0].first, w[0].second - w[0].first) != key) {
      Report(v, key + " needs a space or tab after it");
      return;
    }
    if (w.size() < 4) {
      Report(v, needs + ", found " + Words(w.size() - 1));
      return;
    }
    const std::string first = text.substr(w[1].first, w[1].second - w[1].first);
    const std::string last = text.substr(w.back().first, w.back().second - w.back().first);
    link.other = text.substr(w[2].first, w[w.size() - 2].second - w[2].first);
    if (link.dock) {
      bool ports = true;
      for (const auto& [word, port] :
           {std::make_pair(&first, &link.port), std::make_pair(&last, &link.otherPort)}) {
        if (ReadIndex(*word, port)) continue;
        Report(v, Shown(*word) + " is not a port number (" + needs + ")");
        ports = false;
      }
      if (!ports) return;
    } else {
      link.ownId = first;
      link.otherId = last;
    }
    if (v->cold->loading != nullptr) {
      link.line = v->cold->loading->currentLine;
      v->cold->loading->links.push_back(link);
    }
    return;
  }
  // Anything else is not the host's: said, and left alone; with the reason
  // the module left it, where one is known.
  if (v->cold->loading != nullptr) {
    ScenarioReader* r = v->cold->loading;
    std::string why;
    if (LeftReason()) why = LeftReason()(v, line);
    if (why.empty()) why = "line not understood";
    r->warnings.push_back(Where(r->file, r->currentLine) + why + ", ignored: \"" +
                          std::string(line) + "\"");
  }
}

void SaveDefault(Vessel* v, ScenarioWriter* w) {
  WriteLine(w, "STATUS", v->landed ? "Landed" : "Free");
  WriteLine(w, "RPOS", SavedVec(v, w, "RPOS", Sub(v->pos, H().earth.pos)).c_str());
  WriteLine(w, "RVEL", SavedVec(v, w, "RVEL", v->vel).c_str());
  WriteLine(w, "AROT", SavedVec(v, w, "AROT", AnglesFromRotation(v->rot)).c_str());
  WriteLine(w, "VROT", SavedVec(v, w, "VROT", v->angvel).c_str());
  for (const auto& d : v->cold->docks) WriteLine(w, "DOCK", SavedVec(v, w, "DOCK", d->pos).c_str());
  const int own = IndexOf(v);
  for (size_t i = 0; i < v->cold->docks.size(); ++i) {
    const Dock* d = v->cold->docks[i].get();
    if (d->mate == nullptr || own > IndexOf(d->mate)) continue;
    const std::string value =
        std::to_string(i) + " " + d->mate->name + " " + std::to_string(d->matePort);
    WriteLine(w, "DOCKED", value.c_str());
  }
  for (const Attachment* a : v->childPoints) {
    if (a->attached == nullptr || a->peer == nullptr) continue;
    const std::string value = a->id + " " + a->attached->name + " " + a->peer->id;
    WriteLine(w, "ATTACHED", value.c_str());
  }
}

std::vector<std::string> World::TakeScenarioWarnings() {
  std::vector<std::string> out;
  out.swap(H().scenarioWarnings);
  return out;
}

void World::SetLeftLineReason(LeftLineReason reason) { LeftReason() = std::move(reason); }

bool World::LoadScenario(const std::string& path, std::string* error) {
  std::vector<std::string> errors;
  if (LoadScenario(path, &errors)) return true;
  if (error) {
    error->clear();
    for (const std::string& e : errors) *error += (error->empty() ? "" : "\n") + e;
  }
  return false;
}

// One pass over the whole file: an error is noted and the reading goes on,
// so that a file tells every error at once. A block the file cannot make
// (a bad header, no END, an unknown class) is passed over, and so is a link
// or focus naming it; the other blocks are made and read by their modules,
// their links resolved, and only then, on any error, the world is cleared.
bool World::LoadScenario(const std::string& path, std::vector<std::string>* errors) {
  Clear();
  Host& h = H();
  h.scenarioWarnings.clear();
  h.placedBeside = 0;
  std::vector<ScenarioError> found;
  auto fail = [&found, &path](int line, const std::string& message) {
    found.push_back(ErrorAt(path, line, message));
  };
  auto finish = [this, &found, errors]() {
    if (found.empty()) return true;
    Clear();
    std::stable_sort(
        found.begin(), found.end(),
        [](const ScenarioError& a, const ScenarioError& b) { return a.line < b.line; });
    if (errors) {
      errors->clear();
      for (const ScenarioError& e : found) errors->push_back(e.text);
    }
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    fail(0, "cannot open the scenario file");
    return finish();
  }
  std::vector<std::string> raw;
  for (std::string l; std::getline(in, l);) raw.push_back(l);
  // A folder opens, on some systems, but does not read.
  if (in.bad()) {
    fail(0, "cannot read the scenario file");
    return finish();
  }
  const int lastLine = static_cast<int>(raw.size());

  enum class Section { Top, Focus, Ships, Block } section = Section::Top;
  bool sawShips = false;
  std::string focusName;
  int focusLine = 0;
  int focusStart = 0;
  std::vector<Block> blocks;
  std::set<std::string> unmade;  // the names of blocks not made
  auto missingEnd = [&]() {
    fail(blocks.back().line, "missing END of vessel block " + Shown(blocks.back().name));
    blocks.back().make = false;
  };
  for (int i = 0; i < lastLine; ++i) {
    const int n = i + 1;
    const std::string t = Trim(raw[i]);
    if (t.empty() || t[0] == ';') continue;
    switch (section) {
      case Section::Top:
        if (t == "BEGIN_FOCUS") {
          section = Section::Focus;
          focusStart = n;
        } else if (t == "BEGIN_SHIPS") {
          section = Section::Ships;
          sawShips = true;
        }
        break;  // other sections are not the host's concern here
      case Section::Focus:
        if (t == "END_FOCUS") {
          section = Section::Top;
        } else if (t.compare(0, 5, "Ship ") == 0) {
          focusName = Trim(t.substr(5));
          focusLine = n;
        }
        break;
      case Section::Ships:
        if (t == "END_SHIPS") {
          section = Section::Top;
        } else if (t.find(':') != std::string::npos) {
          // A bad header still opens its block, whose lines are then no
          // errors of their own.
          const size_t colon = t.rfind(':');
          Block b;
          b.name = Trim(t.substr(0, colon));
          b.className = Trim(t.substr(colon + 1));
          b.line = n;
          if (b.name.empty() || b.className.empty()) {
            fail(n, "vessel header " + Shown(t) + " has no " + (b.name.empty() ? "name" : "class") +
                        " (NAME:CLASS)");
            b.make = false;
          }
          blocks.push_back(b);
          section = Section::Block;
        } else {
          fail(n, "line outside a vessel block: " + Shown(t) +
                      " (a block begins with a header NAME:CLASS)");
        }
        break;
      case Section::Block:
        if (t == "END") {
          section = Section::Ships;
        } else if (t == "END_SHIPS") {
          missingEnd();
          section = Section::Top;
        } else {
          blocks.back().lines.push_back(LineOf(t, n));
        }
        break;
    }
  }
  // One error for where the file stopped: an open block is inside the ships,
  // and a focus section left open swallowed what followed.
  const bool focusOpen = section == Section::Focus;
  if (section == Section::Block) missingEnd();
  if (focusOpen) fail(focusStart, "missing END_FOCUS");
  if (section == Section::Ships) fail(lastLine, "missing END_SHIPS");
  if (!sawShips && !focusOpen) fail(lastLine, "no BEGIN_SHIPS");

  BusyScope busy;
  std::vector<PendingLink> links;
  std::vector<Vessel*> made;
  for (const Block& b : blocks) {
    Vessel* v = b.make ? CreateFromBlock(path, b, &links, &found) : nullptr;
    if (v == nullptr)
      unmade.insert(b.name);
    else
      made.push_back(v);
  }
  for (const PendingLink& link : links) Resolve(path, link, unmade, &found);
  if (!focusOpen && !focusName.empty() && VesselByName(focusName) == nullptr &&
      unmade.count(focusName) == 0)
    fail(focusLine, "unknown focus vessel " + Shown(focusName));
  if (!found.empty()) return finish();

  for (Vessel* v : made) PostCreate(v);
  Vessel* focus = made.empty() ? nullptr : made.front();
  if (!focusName.empty()) {
    focus = AsVessel(VesselByName(focusName));
    // Deleted since by a module's clbkPostCreation.
    if (focus == nullptr) fail(focusLine, "unknown focus vessel " + Shown(focusName));
    if (!found.empty()) return finish();
  }
  FocusAtStart(focus);
  for (Vessel* v : made) VisualFor(v);
  return true;
}

bool World::SaveScenario(const std::string& path, std::string* error,
                         std::vector<std::string>* notes) {
  namespace fs = std::filesystem;
  auto fail = [&path, error](const std::string& why) {
    if (error) *error = path + ": " + why;
    return false;
  };
  // A module or add-on the process runs stays as it was loaded.
  std::error_code ec;
  const fs::path target = fs::weakly_canonical(fs::absolute(path, ec), ec);
  if (!ec && fs::is_regular_file(target, ec) && LibraryInProcess(target.string()))
    return fail("the file is loaded into the host as a module; a save may not replace it");

  Host& h = H();
  std::string text = "BEGIN_FOCUS\n";
  if (h.focus != nullptr && h.focus->alive) text += "  Ship " + h.focus->name + "\n";
  text += "END_FOCUS\n\nBEGIN_SHIPS\n";
  std::vector<std::string> clamped;
  {
    BusyScope busy;
    const std::vector<Vessel*> snapshot = h.order;
    for (Vessel* v : snapshot) {
      if (!v->alive) continue;
      ScenarioWriter w;
      {
        CallbackScope scope(v);
        v->iface2->clbkSaveState(&w);
      }
      text += v->name + ":" + v->className + "\n" + w.out + "END\n";
      clamped.insert(clamped.end(), w.notes.begin(), w.notes.end());
    }
  }
  text += "END_SHIPS\n";
  std::string why;
  if (!WriteBesideAndRename(path, text, &why)) return fail("cannot write the scenario file" + why);
  if (notes) *notes = clamped;
  return true;
}

std::vector<std::string> World::SavedLines(OBJHANDLE h) {
  std::vector<std::string> lines;
  Vessel* v = AsVessel(h);
  if (v == nullptr || !v->alive) return lines;
  ScenarioWriter w;
  {
    BusyScope busy;
    CallbackScope scope(v);
    v->iface2->clbkSaveState(&w);
  }
  size_t start = 0;
  while (start < w.out.size()) {
    size_t end = w.out.find('\n', start);
    if (end == std::string::npos) end = w.out.size();
    size_t first = w.out.find_first_not_of(' ', start);
    if (first < end) lines.push_back(w.out.substr(first, end - first));
    start = end + 1;
  }
  return lines;
}

OBJHANDLE World::CreateVesselFromLines(const std::string& name, const std::string& className,
                                       const std::vector<std::string>& lines, std::string* error) {
  Host& h = H();
  BusyScope busy;
  Block b;
  b.name = name;
  b.className = className;
  b.line = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (t.empty() || t[0] == ';') continue;
    b.lines.push_back(LineOf(t, static_cast<int>(i + 1)));
  }
  std::vector<PendingLink> links;
  std::vector<ScenarioError> found;
  Vessel* v = CreateFromBlock(name, b, &links, &found);
  // The links of lines that read; the vessel does not stay with an error.
  if (v != nullptr && found.empty()) {
    for (const PendingLink& link : links) Resolve(name, link, {}, &found);
  }
  if (!found.empty()) {
    if (v != nullptr) DeleteVessel(v, nullptr);
    if (error) {
      error->clear();
      for (const ScenarioError& e : found) *error += (error->empty() ? "" : "\n") + e.text;
    }
    return nullptr;
  }
  PostCreate(v);
  if (h.focus == nullptr) FocusAtStart(v);
  VisualFor(v);
  return Leaving(v) ? nullptr : v;
}

}  // namespace sim

OAPIFUNC bool oapiReadScenario_nextline(FILEHANDLE scn, char*& line) {
  sim::CountCaller(HostCall::oapiReadScenario_nextline);
  auto* r = static_cast<sim::ScenarioReader*>(scn);
  if (r == nullptr || r->magic != sim::kReaderMagic) return false;
  return sim::ReadNextLine(r, line);
}

OAPIFUNC void oapiWriteScenario_string(FILEHANDLE scn, char* item, char* string) {
  sim::CountCaller(HostCall::oapiWriteScenario_string);
  auto* w = static_cast<sim::ScenarioWriter*>(scn);
  if (w == nullptr || w->magic != sim::kWriterMagic) return;
  sim::WriteLine(w, item, string);
}

void VESSEL::ParseScenarioLineEx(char* line, void* status) const {
  sim::Vessel* v = sim::Own(vessel, HostCall::ParseScenarioLineEx);
  if (v != nullptr) sim::ParseLine(v, line, static_cast<VESSELSTATUS*>(status));
}

void VESSEL::SaveDefaultState(FILEHANDLE scn) const {
  sim::Vessel* v = sim::Own(vessel, HostCall::SaveDefaultState);
  auto* w = static_cast<sim::ScenarioWriter*>(scn);
  if (v != nullptr && w != nullptr && w->magic == sim::kWriterMagic) sim::SaveDefault(v, w);
}
