// The worlds the benchmarks and the instruction counts run in, built through
// the stand-in host the way a scenario builds them, and the frame kinds of the
// base, reached by keys the way an operator reaches them.
#pragma once

#include <string>

#include "hostapi.h"
#include "world.h"

namespace qorbench {

// What the base's per-frame step has to do.
enum class Kind {
  Rest,         // nothing moves, the crew airlock is closed
  AirlockOpen,  // the crew airlock is open: the arrival scan runs
  Moving,       // every mechanism that may be under way at once (16), the crew airlock closed
};

// Frame lengths: an ordinary frame; one long enough that every frame scans;
// one so short that no scan comes due and no mechanism reaches its end
// however many frames run.
constexpr double kFrame = 0.02;
constexpr double kScanFrame = 0.3;
constexpr double kTinyFrame = 1e-9;

// Vessel counts of the measured worlds.
constexpr int kWorldSizes[] = {1, 100, 1000, 10000};

class Bench {
 public:
  static Bench& Get();

  // The process works in a fresh folder with the built modules and the
  // bundled examples; Close empties the world and removes the folder.
  bool Open(std::string* error);
  void Close();

  // The world of n vessels: the base "Base1" first (one member aboard, one
  // seat free), then n - 1 visiting
  // ships, each with one point by which it could hang on a pad, all far out
  // of the attach range and of every crew airlock; the measuring vessel
  // "Floor" comes on top. The world is kept while the same n is asked for
  // and the kind can still be reached from where it stands (Rest, then
  // AirlockOpen, then Moving); otherwise it is built again.
  // With `crew`, the n - 1 vessels are crew vessels (their data point set,
  // as far out as the ships) instead of visiting ships.
  bool World(int n, Kind kind, std::string* error, bool crew = false);
  // Empties the world and makes n visiting ships, or with `crew` n crew
  // vessels that bring no data point of their own (so that each looks for a
  // crew airlock it might stand in before it offers one), as a scenario load
  // makes them; the next World builds its world again.
  bool Load(int n, bool crew, std::string* error);
  // The base "Base1" made in the world as it stands, as Build makes it.
  OBJHANDLE MakeBase(std::string* error);
  // A bundled scenario of examples/scenarios, loaded for the user `tag`; the
  // world stays as that user left it while the same tag asks again (a
  // benchmark runs several times while its iteration count is found).
  // `loaded` tells whether it was loaded just now.
  bool Scenario(const std::string& file, const std::string& tag, bool* loaded, std::string* error);

  OBJHANDLE base() const { return base_; }
  OBJHANDLE floor() const { return floor_; }
  int size() const { return size_; }
  const std::string& folder() const { return folder_; }

  // Puts the measuring vessel into its rest floor or its scan floor.
  void FloorMode(DWORD key);
  // Host calls of one StepVessel of `who`, summed over every vessel.
  sim::CallCounts StepCalls(OBJHANDLE who, double dt);

  // The number of bases made in this process: the crew link table holds
  // 100, and a base made after that has no crew.
  int basesMade() const { return basesMade_; }

 private:
  bool Build(int n, bool crew, std::string* error);
  void OpenAirlock();
  void StartAllMechanisms();

  std::string folder_;
  OBJHANDLE base_ = nullptr;
  OBJHANDLE floor_ = nullptr;
  int size_ = 0;
  Kind kind_ = Kind::Rest;
  bool crew_ = false;
  std::string tag_;
  int basesMade_ = 0;
};

sim::World& W();
int Key(DWORD key);

}  // namespace qorbench
