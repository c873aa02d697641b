// qor_frames: runs frames of one kind in a world of the given size, for
// counting instructions under callgrind. Only qor_measured_frames is meant to
// be measured (--toggle-collect=qor_measured_frames); the world is built and
// warmed up outside it.
//   qor_frames KIND [FRAMES] [VESSELS]
//   qor_frames counting (whether the host counts its calls)
//   KIND: rest, moving, open, scan, scan-crew (the other vessels crew vessels
//   outside the airlock), world-scan (the host's whole frame with the
//   base's airlock open: every vessel's steps and the host's own work), floor-rest, floor-scan,
//   floor-crew, attach (presses of key K instead of frames), load and load-crew (making VESSELS
//   ships, or crew vessels, in an empty world, FRAMES times), first (a base made in a world of
//   VESSELS - 1 ships, and its first frame, once)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_world.h"

namespace {

struct KindRow {
  const char* name;
  qorbench::Kind kind;
  bool floor;      // the measuring vessel steps, not the base
  DWORD floorKey;  // its floor
  double dt;
  DWORD key;   // pressed instead of a frame
  bool crew;   // the other vessels are crew vessels
  bool whole;  // the host's whole frame, every vessel's steps, not the one vessel's
};

const KindRow kKinds[] = {
    {"rest", qorbench::Kind::Rest, false, 0, qorbench::kFrame, 0, false, false},
    {"moving", qorbench::Kind::Moving, false, 0, qorbench::kTinyFrame, 0, false, false},
    {"open", qorbench::Kind::AirlockOpen, false, 0, qorbench::kTinyFrame, 0, false, false},
    {"scan", qorbench::Kind::AirlockOpen, false, 0, qorbench::kScanFrame, 0, false, false},
    {"scan-crew", qorbench::Kind::AirlockOpen, false, 0, qorbench::kScanFrame, 0, true, false},
    {"floor-rest", qorbench::Kind::Rest, true, OAPI_KEY_R, qorbench::kFrame, 0, false, false},
    {"floor-scan", qorbench::Kind::Rest, true, OAPI_KEY_S, qorbench::kFrame, 0, false, false},
    {"floor-crew", qorbench::Kind::Rest, true, OAPI_KEY_C, qorbench::kFrame, 0, true, false},
    {"world-scan", qorbench::Kind::AirlockOpen, false, 0, qorbench::kScanFrame, 0, false, true},
    {"attach", qorbench::Kind::Rest, false, 0, qorbench::kFrame, OAPI_KEY_K, false, false},
};

// Makes `vessels` ships, or crew vessels, in an empty world, `times` times.
extern "C" __attribute__((noinline)) int qor_measured_loads(int vessels, int times, bool crew) {
  std::string error;
  qorbench::Bench& b = qorbench::Bench::Get();
  for (int i = 0; i < times; ++i) {
    if (!b.Load(vessels, crew, &error)) return 1;
  }
  return 0;
}

// A base made in a world of ships, and its first frame.
extern "C" __attribute__((noinline)) OBJHANDLE qor_measured_first() {
  std::string error;
  OBJHANDLE base = qorbench::Bench::Get().MakeBase(&error);
  if (base != nullptr) qorbench::W().StepVessel(base, qorbench::kFrame);
  return base;
}

}  // namespace

// Without `who`, the host's whole frames.
extern "C" __attribute__((noinline)) void qor_measured_frames(OBJHANDLE who, double dt, DWORD key,
                                                              int frames) {
  for (int i = 0; i < frames; ++i) {
    if (key != 0) {
      qorbench::Key(key);
    } else if (who == nullptr) {
      qorbench::W().Frame(dt);
    } else {
      qorbench::W().StepVessel(who, dt);
    }
  }
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: qor_frames KIND [FRAMES] [VESSELS]\n");
    return 2;
  }
  if (std::strcmp(argv[1], "counting") == 0) {
    std::printf("%s\n", qorbench::W().Counting() ? "counted" : "not counted");
    return 0;
  }
  const KindRow* row = nullptr;
  for (const KindRow& k : kKinds) {
    if (std::strcmp(argv[1], k.name) == 0) row = &k;
  }
  const int frames = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int vessels = argc > 3 ? std::atoi(argv[3]) : 1;
  qorbench::Bench& b = qorbench::Bench::Get();
  std::string error;
  const bool crewLoad = std::strcmp(argv[1], "load-crew") == 0;
  if ((crewLoad || std::strcmp(argv[1], "load") == 0) && frames >= 1 && vessels >= 1) {
    const int failed = b.Open(&error) ? qor_measured_loads(vessels, frames, crewLoad) : 1;
    std::printf("%s: %d times, %d vessels%s\n", argv[1], frames, vessels, failed ? ", failed" : "");
    b.Close();
    return failed;
  }
  if (std::strcmp(argv[1], "first") == 0 && vessels >= 1) {
    const bool ready = b.Open(&error) && b.Load(vessels - 1, false, &error);
    const bool made = ready && qor_measured_first() != nullptr;
    std::printf("first: %d vessels%s\n", vessels, made ? "" : ", failed");
    b.Close();
    return made ? 0 : 1;
  }
  if (row == nullptr || frames < 1 || vessels < 1) {
    std::fprintf(stderr, "qor_frames: unknown kind or bad count\n");
    return 2;
  }
  if (!b.Open(&error) || !b.World(vessels, row->kind, &error, row->crew)) {
    std::fprintf(stderr, "qor_frames: %s\n", error.c_str());
    b.Close();
    return 1;
  }
  if (row->floor) b.FloorMode(row->floorKey);
  OBJHANDLE who = row->floor ? b.floor() : b.base();
  // A scan first, so that the quiet frames start from a fresh timer.
  if (row->kind == qorbench::Kind::AirlockOpen) qorbench::W().StepVessel(who, qorbench::kScanFrame);
  sim::CallCounts calls;
  if (row->key != 0) {
    qorbench::W().ResetCalls();
    qorbench::Key(row->key);
    calls = qorbench::W().Calls(who);  // the base's own, without the ships'
  } else {
    calls = b.StepCalls(who, row->dt);
  }
  qor_measured_frames(row->whole ? nullptr : who, row->dt, row->key, frames);
  std::printf("%s: %d frames, %d vessels, %llu host calls per frame, debug line \"%s\"\n",
              row->name, frames, vessels, static_cast<unsigned long long>(calls.Total()),
              qorbench::W().DebugLine());
  b.Close();
  return 0;
}
