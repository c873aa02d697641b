// What a long session keeps: a member who leaves by EVA and walks back in
// makes a crew vessel and has it deleted; thousands of such cycles must not
// leave the host holding memory for each.
#include <malloc.h>

#include <string>

#include "perf_fixture.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QOR_NO_HEAP_FIGURES 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
#define QOR_NO_HEAP_FIGURES 1
#endif
#if !defined(QOR_NO_HEAP_FIGURES)
#include "heap_probe.h"
#endif

namespace perftest {
namespace {

// Where Airlock1 puts a member who walks out, inside its box, and a place
// 20 m out of it: a crew vessel offers its member only once it has stood
// outside every crew airlock.
const VECTOR3 kAirlock1Eva = {-73.89719, -19.971, 620.3109};
const VECTOR3 kOutside = {-73.89719, -19.971, 640.0};

class RetainedMemory : public PerfTest {
 protected:
  // Key E, then the crew vessel stands in the airlock until the base takes
  // it in. Empty when both halves happened, else which did not.
  std::string EvaAndReturn() {
    const size_t vessels = W().Vessels().size();
    if (Key(OAPI_KEY_E) != 1 || W().Vessels().size() != vessels + 1) return "no EVA";
    const OBJHANDLE walker = W().Vessels().back();
    W().Place(walker, base_, kOutside);
    W().Frame(0.02);
    for (int frame = 0; frame < 8 && W().IsVessel(walker); ++frame) {
      W().Place(walker, base_, kAirlock1Eva);
      W().Frame(0.3);
    }
    if (W().IsVessel(walker) || W().Vessels().size() != vessels) return "no return";
    return "";
  }
};

TEST_F(RetainedMemory, EvaAndReturnCyclesKeepNoMemoryEach) {
#if defined(QOR_NO_HEAP_FIGURES)
  GTEST_SKIP() << "needs glibc's heap figures";
#else
  MakeBase({kOneMember, "UMMUCREW Eng-Bram_Oakhill-27-67-55"});
  Key(OAPI_KEY_1);  // Bram: the captain stays aboard
  OpenAirlock();
  // Enough cycles first that whatever the host keeps for a while has been
  // made over at least once.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(EvaAndReturn(), "") << "warm-up cycle " << i;
  const size_t before = mallinfo2().uordblks;
  constexpr int kCycles = 2000;
  for (int i = 0; i < kCycles; ++i) ASSERT_EQ(EvaAndReturn(), "") << "cycle " << i;
  const size_t after = mallinfo2().uordblks;
  // A deleted crew vessel's record alone is over a kilobyte; a few bytes a
  // cycle is what growing containers may take between their doublings.
  const long long grown = static_cast<long long>(after) - static_cast<long long>(before);
  RecordProperty("bytes_grown", std::to_string(grown));
  EXPECT_LE(grown, 8LL * kCycles) << "bytes in use grew by " << grown << " over " << kCycles
                                  << " cycles";
#endif
}

// The host's own frame, with the base and ships at rest: the module's share is
// counted by heap_test; here nobody at all may allocate.
TEST_F(RetainedMemory, AFrameAllocatesNothingInTheHostEither) {
#if defined(QOR_NO_HEAP_FIGURES)
  GTEST_SKIP() << "needs the heap probe";
#else
  MakeBase({kOneMember});
  AddShips(10, 1);
  W().Frame(0.02);
  heapprobe::Arm();
  for (int i = 0; i < 3; ++i) W().Frame(0.02);
  const heapprobe::Tally t = heapprobe::Disarm();
  EXPECT_EQ(t.total, 0) << t.module << " by the module, " << t.other << " by others";
#endif
}

}  // namespace
}  // namespace perftest
