// Scenario files: the host's layout (focus block, then one NAME:CLASS block
// per vessel), the host's default vessel lines, and the line reader and
// writer that modules use inside their blocks.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

bool ReadNumber(const std::string& t, double* out) {
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double d = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(d)) return false;
  *out = d;
  return true;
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

void Report(Vessel* v, const std::string& message) {
  ScenarioReader* r = v->loading;
  if (r != nullptr && r->error.empty()) r->error = Where(r->file, r->currentLine) + message;
}

struct Block {
  std::string name, className;
  int line = 0;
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
// vessel without a position is put beside the first vessel.
Vessel* CreateFromBlock(const std::string& file, const Block& b, std::vector<PendingLink>* links,
                        std::string* error) {
  Host& h = H();
  Vessel* first = h.order.empty() ? nullptr : h.order.front();
  std::string why;
  Vessel* v = MakeVessel(b.name, b.className, &why);
  if (v == nullptr) {
    // A block made from lines alone has no header line to point at.
    *error = (b.line > 0 ? Where(file, b.line) : std::string()) + why;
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
  v->loading = &reader;
  if (!Leaving(v)) {
    CallbackScope scope(v);
    v->iface2->clbkLoadStateEx(&reader, &status);
  }
  v->loading = nullptr;
  std::vector<std::string>& warnings = H().scenarioWarnings;
  warnings.insert(warnings.end(), reader.warnings.begin(), reader.warnings.end());
  if (!reader.error.empty()) {
    *error = reader.error;
    DeleteVessel(v, nullptr);
    return nullptr;
  }
  if (Leaving(v)) {
    *error = Where(file, b.line) + "vessel \"" + b.name + "\" was deleted while loading";
    return nullptr;
  }
  ApplyStatus(v, status);
  if (!reader.rposSeen && first != nullptr) {
    const VECTOR3 beside{2000.0 + 100.0 * h.placedBeside++, 0.0, 0.0};
    v->pos = Add(Mul(first->rot, beside), first->pos);
    v->landed = true;
  }
  links->insert(links->end(), reader.links.begin(), reader.links.end());
  return v;
}

bool Resolve(const std::string& file, const PendingLink& link, std::string* error) {
  Vessel* v = link.vessel;
  Vessel* other = AsVessel(World::Get().VesselByName(link.other));
  if (other == nullptr) {
    *error = Where(file, link.line) + "unknown vessel \"" + link.other + "\"";
    return false;
  }
  if (link.dock) {
    std::string why;
    if (!DockPair(v, link.port, other, link.otherPort, &why)) {
      *error = Where(file, link.line) + why;
      return false;
    }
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
  if (own == nullptr) {
    *error = Where(file, link.line) + "vessel \"" + v->name + "\" has no attachment point \"" +
             link.ownId + "\"";
    return false;
  }
  if (held == nullptr) {
    *error = Where(file, link.line) + "vessel \"" + other->name + "\" has no attachment point \"" +
             link.otherId + "\"";
    return false;
  }
  if (!Attach(other, held, v, own)) {
    *error =
        Where(file, link.line) + "cannot attach \"" + v->name + "\" to \"" + other->name + "\"";
    return false;
  }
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

// A name as a message shows it: control characters as \xNN, so that the
// message stays one line.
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

std::string FormatNumber(double d) {
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof(buf), "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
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
    if (t.size() == 2 && (t[1] == "Landed" || t[1] == "Free")) {
      if (status) status->status = t[1] == "Landed" ? 1 : 0;
    } else {
      Report(v, "bad STATUS line (Landed or Free)");
    }
    return;
  }
  if (key == "RPOS" || key == "RVEL" || key == "AROT" || key == "VROT" || key == "DOCK") {
    double x = 0, y = 0, z = 0;
    if (t.size() != 4 || !ReadNumber(t[1], &x) || !ReadNumber(t[2], &y) || !ReadNumber(t[3], &z)) {
      Report(v, "bad number in " + key + " line");
      return;
    }
    const VECTOR3 value{x, y, z};
    if (key == "DOCK") {
      auto d = std::make_unique<Dock>();
      d->owner = v;
      d->pos = value;
      v->docks.push_back(std::move(d));
      return;
    }
    if (key == "RPOS" && v->loading != nullptr) v->loading->rposSeen = true;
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
    const std::string text(line);
    const std::vector<std::pair<size_t, size_t>> w = WordSpans(text);
    if (w.size() < 4 || text.substr(w[0].first, w[0].second - w[0].first) != key) {
      Report(v, "bad " + key + " line");
      return;
    }
    const std::string first = text.substr(w[1].first, w[1].second - w[1].first);
    const std::string last = text.substr(w.back().first, w.back().second - w.back().first);
    link.other = text.substr(w[2].first, w[w.size() - 2].second - w[2].first);
    if (link.dock) {
      if (!ReadIndex(first, &link.port) || !ReadIndex(last, &link.otherPort)) {
        Report(v, "bad number in DOCKED line");
        return;
      }
    } else {
      link.ownId = first;
      link.otherId = last;
    }
    if (v->loading != nullptr) {
      link.line = v->loading->currentLine;
      v->loading->links.push_back(link);
    }
    return;
  }
  // Anything else is not the host's: said, and left alone.
  if (v->loading != nullptr) {
    ScenarioReader* r = v->loading;
    r->warnings.push_back(Where(r->file, r->currentLine) + "line not understood, ignored: \"" +
                          std::string(line) + "\"");
  }
}

void SaveDefault(Vessel* v, ScenarioWriter* w) {
  WriteLine(w, "STATUS", v->landed ? "Landed" : "Free");
  WriteLine(w, "RPOS", SavedVec(v, w, "RPOS", Sub(v->pos, H().earth.pos)).c_str());
  WriteLine(w, "RVEL", SavedVec(v, w, "RVEL", v->vel).c_str());
  WriteLine(w, "AROT", SavedVec(v, w, "AROT", AnglesFromRotation(v->rot)).c_str());
  WriteLine(w, "VROT", SavedVec(v, w, "VROT", v->angvel).c_str());
  for (const auto& d : v->docks) WriteLine(w, "DOCK", SavedVec(v, w, "DOCK", d->pos).c_str());
  const int own = IndexOf(v);
  for (size_t i = 0; i < v->docks.size(); ++i) {
    const Dock* d = v->docks[i].get();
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

bool World::LoadScenario(const std::string& path, std::string* error) {
  Clear();
  Host& h = H();
  h.scenarioWarnings.clear();
  h.placedBeside = 0;
  auto fail = [this, error](const std::string& message) {
    Clear();
    if (error) *error = message;
    return false;
  };
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(path + ":0: cannot open the scenario file");
  std::vector<std::string> raw;
  for (std::string l; std::getline(in, l);) raw.push_back(l);
  // A folder opens, on some systems, but does not read.
  if (in.bad()) return fail(path + ":0: cannot read the scenario file");
  const int lastLine = static_cast<int>(raw.size());

  enum class Section { Top, Focus, Ships, Block } section = Section::Top;
  bool sawShips = false;
  std::string focusName;
  int focusLine = 0;
  int focusStart = 0;
  std::vector<Block> blocks;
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
          const size_t colon = t.rfind(':');
          Block b;
          b.name = Trim(t.substr(0, colon));
          b.className = Trim(t.substr(colon + 1));
          b.line = n;
          if (b.name.empty() || b.className.empty())
            return fail(Where(path, n) + "bad vessel header \"" + t + "\"");
          blocks.push_back(b);
          section = Section::Block;
        } else {
          return fail(Where(path, n) + "line outside a vessel block: \"" + t + "\"");
        }
        break;
      case Section::Block:
        if (t == "END") {
          section = Section::Ships;
        } else if (t == "END_SHIPS") {
          return fail(Where(path, blocks.back().line) + "missing END of vessel block \"" +
                      blocks.back().name + "\"");
        } else {
          blocks.back().lines.push_back(LineOf(t, n));
        }
        break;
    }
  }
  if (section == Section::Block)
    return fail(Where(path, blocks.back().line) + "missing END of vessel block \"" +
                blocks.back().name + "\"");
  if (section == Section::Focus) return fail(Where(path, focusStart) + "missing END_FOCUS");
  if (section == Section::Ships) return fail(Where(path, lastLine) + "missing END_SHIPS");
  if (!sawShips) return fail(Where(path, lastLine) + "no BEGIN_SHIPS");

  BusyScope busy;
  std::vector<PendingLink> links;
  std::vector<Vessel*> made;
  for (const Block& b : blocks) {
    std::string why;
    Vessel* v = CreateFromBlock(path, b, &links, &why);
    if (v == nullptr) return fail(why);
    made.push_back(v);
  }
  for (const PendingLink& link : links) {
    std::string why;
    if (!Resolve(path, link, &why)) return fail(why);
  }
  for (Vessel* v : made) PostCreate(v);
  Vessel* focus = made.empty() ? nullptr : made.front();
  if (!focusName.empty()) {
    focus = AsVessel(VesselByName(focusName));
    if (focus == nullptr)
      return fail(Where(path, focusLine) + "unknown focus vessel \"" + focusName + "\"");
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
  std::string why;
  Vessel* v = CreateFromBlock(name, b, &links, &why);
  if (v == nullptr) {
    if (error) *error = why;
    return nullptr;
  }
  for (const PendingLink& link : links) {
    if (!Resolve(name, link, &why)) {
      DeleteVessel(v, nullptr);
      if (error) *error = why;
      return nullptr;
    }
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
