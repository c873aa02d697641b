#include "bench_world.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace qorbench {

sim::World& W() { return sim::World::Get(); }

int Key(DWORD key) { return W().KeyDown(key, nullptr); }

Bench& Bench::Get() {
  static Bench bench;
  return bench;
}

bool Bench::Open(std::string* error) {
  if (!folder_.empty()) return true;
  std::string pattern = (fs::temp_directory_path() / "qorbench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    *error = "cannot make a working folder";
    return false;
  }
  folder_ = pattern;
  std::error_code ec;
  fs::copy(QOR_EXAMPLES_DIR, folder_, fs::copy_options::recursive, ec);
  fs::create_directories(fs::path(folder_) / "modules", ec);
  fs::create_directories(fs::path(folder_) / "config", ec);
  for (const auto& entry : fs::directory_iterator(QOR_MODULE_DIR, ec)) {
    fs::copy_file(entry.path(), fs::path(folder_) / "modules" / entry.path().filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) break;
  }
  if (ec) {
    *error = "cannot fill " + folder_ + ": " + ec.message();
    return false;
  }
  return W().SetWorkingFolder(folder_, error);
}

void Bench::Close() {
  W().Clear();
  base_ = floor_ = nullptr;
  size_ = 0;
  if (folder_.empty()) return;
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(folder_, ec);
  folder_.clear();
}

bool Bench::Build(int n, bool crew, std::string* error) {
  tag_.clear();
  W().Clear();
  base_ = floor_ = nullptr;
  size_ = 0;
  // One member aboard and one seat free: a base with a full roster takes
  // nobody in, so it would never scan.
  base_ = MakeBase(error);
  if (base_ == nullptr) return false;
  // Without a position each ship stands landed at (2000 + 100 k, 0, 0) of the
  // base's frame: out of reach of every pad and every crew airlock.
  char name[32];
  for (int k = 1; k < n; ++k) {
    OBJHANDLE made = nullptr;
    if (crew) {
      std::snprintf(name, sizeof name, "UMmu_Sec-Walker_%05d", k);
      made = W().CreateVesselFromLines(name, "UMmu", {"DATAPOINT 30 70 80"}, error);
    } else {
      std::snprintf(name, sizeof name, "Ship%05d", k);
      made = W().CreateVesselFromLines(name, "Visitor", {"ATTACH APR1 0 -2 0"}, error);
    }
    if (made == nullptr) return false;
  }
  floor_ = W().CreateVesselFromLines("Floor", "PerfFloor", {}, error);
  if (floor_ == nullptr) return false;
  W().SetFocus(base_);
  size_ = n;
  crew_ = crew;
  kind_ = Kind::Rest;
  return true;
}

OBJHANDLE Bench::MakeBase(std::string* error) {
  OBJHANDLE made =
      W().CreateVesselFromLines("Base1", "QOR", {"UMMUCREW Capt-Jory_Penmark-41-65-74"}, error);
  if (made != nullptr) ++basesMade_;
  return made;
}

bool Bench::Load(int n, bool crew, std::string* error) {
  tag_.clear();
  W().Clear();
  base_ = floor_ = nullptr;
  size_ = 0;
  char name[32];
  for (int k = 0; k < n; ++k) {
    std::snprintf(name, sizeof name, crew ? "UMmu_Sec-Walker_%05d" : "Ship%05d", k);
    const OBJHANDLE made =
        crew ? W().CreateVesselFromLines(name, "UMmu", {}, error)
             : W().CreateVesselFromLines(name, "Visitor", {"ATTACH APR1 0 -2 0"}, error);
    if (made == nullptr) return false;
  }
  return true;
}

bool Bench::World(int n, Kind kind, std::string* error, bool crew) {
  if (size_ != n || crew_ != crew || static_cast<int>(kind) < static_cast<int>(kind_) ||
      base_ == nullptr || !W().IsVessel(base_)) {
    if (!Build(n, crew, error)) return false;
  }
  if (kind_ == Kind::Rest && kind != Kind::Rest) {
    OpenAirlock();
    kind_ = Kind::AirlockOpen;
  }
  if (kind_ == Kind::AirlockOpen && kind == Kind::Moving) {
    StartAllMechanisms();
    kind_ = Kind::Moving;
  }
  W().SetFocus(base_);
  return true;
}

bool Bench::Scenario(const std::string& file, const std::string& tag, bool* loaded,
                     std::string* error) {
  *loaded = false;
  if (!tag_.empty() && tag == tag_ && base_ != nullptr && W().IsVessel(base_)) return true;
  *loaded = true;
  base_ = floor_ = nullptr;
  size_ = 0;
  tag_ = tag;
  if (!W().LoadScenario((fs::path(folder_) / "scenarios" / file).string(), error)) return false;
  ++basesMade_;
  base_ = W().VesselByName("Base1");
  if (base_ == nullptr) {
    *error = file + " holds no Base1";
    return false;
  }
  W().SetFocus(base_);
  return true;
}

void Bench::FloorMode(DWORD key) {
  W().SetFocus(floor_);
  Key(key);
  W().SetFocus(base_);
}

sim::CallCounts Bench::StepCalls(OBJHANDLE who, double dt) {
  const std::vector<OBJHANDLE> vessels = W().Vessels();
  W().ResetCalls();
  W().StepVessel(who, dt);
  sim::CallCounts sum;
  for (OBJHANDLE v : vessels) {
    const sim::CallCounts& c = W().Calls(v);
    for (int i = 0; i < static_cast<int>(sim::HostCall::Count); ++i) sum.n[i] += c.n[i];
  }
  return sum;
}

// Opens the crew airlock of Airlock1 and lets its door come to rest open.
void Bench::OpenAirlock() {
  Key(OAPI_KEY_A);
  W().StepVessel(base_, 5.0);
  W().StepVessel(base_, 0.1);
}

// Every mechanism under way that the interlocks let be under way at once,
// the crew airlock closed again: each pad's doors and hatch (a lift never
// moves with its hatch, so the lifts rest), the five airlock doors and the
// main door, 16 in all. Pad 1 ends selected, so its doors and hatch move
// while the other pads wait for their turn: 12 animations a frame, the most
// any frame sets.
void Bench::StartAllMechanisms() {
  for (int i = 0; i < 5; ++i) {
    Key(OAPI_KEY_W);
    Key(OAPI_KEY_O);
    Key(OAPI_KEY_D);
  }
  // The airlock stands open: A closes it and starts door 1 closing; then
  // doors 2 to 5, which leaves the crew airlock closed after five presses.
  Key(OAPI_KEY_A);
  for (int i = 0; i < 4; ++i) {
    Key(OAPI_KEY_9);
    Key(OAPI_KEY_A);
  }
  Key(OAPI_KEY_9);
  Key(OAPI_KEY_N);
  W().StepVessel(base_, kTinyFrame);
}

}  // namespace qorbench
