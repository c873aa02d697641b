// The keys that start a mechanism play its wave; refused keys, the main door
// and the crew keys play nothing; without the add-on the base moves the same.
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sound_fixture.h"

using namespace soundtest;

namespace {

// Presses keys on a base in focus and compares the recorded sound calls with the plays expected,
// using the animation states to tell whether anything moved. The fixture tests share one set-up
// with the add-on present and rely on each TakeSoundCalls emptying the record, so a check covers
// only what happened since the one before. The last test instead plays one fixed key script in two
// child processes, with and without the add-on, and compares the text traces they send back
// through a pipe.
std::vector<double> AnimationStates(OBJHANDLE h) {
  std::vector<double> states;
  for (int i = 0; i < sim::World::Get().AnimationCount(h); ++i) {
    states.push_back(sim::World::Get().AnimationState(h, i));
  }
  return states;
}

class KeySounds : public testing::Test {
 protected:
  void SetUp() override {
    SandboxOptions options;
    options.soundVariant = "full";
    box_ = std::make_unique<Sandbox>(options);
    base_ = MakeBase("Dunehold");
    sim::World::Get().SetFocus(base_);
    // Taking the set-up calls here leaves the record empty for the test body. It also pins the
    // base's id to 0, which every PlayCall(0, ...) below depends on.
    ASSERT_EQ(probe::TakeSoundCalls(), SetupCalls(0, "Dunehold"));
  }
  void TearDown() override { box_.reset(); }

  int Key(DWORD key) { return sim::World::Get().KeyDown(key, nullptr); }

  std::unique_ptr<Sandbox> box_;
  OBJHANDLE base_ = nullptr;
};

}  // namespace

TEST_F(KeySounds, DoorsPressedTwicePlayTwiceAndReverse) {
  std::vector<double> rest = AnimationStates(base_);
  Key(OAPI_KEY_D);
  RunFor(1.0);
  std::vector<double> opening = AnimationStates(base_);
  Key(OAPI_KEY_D);
  RunFor(0.5);
  std::vector<double> closing = AnimationStates(base_);
  EXPECT_EQ(probe::TakeSoundCalls(), (std::vector<std::string>{PlayCall(0, 1), PlayCall(0, 1)}));

  ASSERT_EQ(rest.size(), closing.size());
  int reversed = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    // Counts an animation only if it rose above its rest state and then fell back, for example 0,
    // then 0.4, then 0.2. One that never moved, or went on rising after the second press, is left
    // out.
    if (opening[i] > rest[i] && closing[i] < opening[i]) ++reversed;
  }
  EXPECT_EQ(reversed, 2) << "the two door leaves of pad 1 open, then close";
}

TEST_F(KeySounds, AirlockDoorPlaysItsWaveEachPress) {
  Key(OAPI_KEY_A);
  RunFor(0.5);
  Key(OAPI_KEY_A);
  EXPECT_EQ(probe::TakeSoundCalls(), (std::vector<std::string>{PlayCall(0, 2), PlayCall(0, 2)}));
}

TEST_F(KeySounds, LiftAndHatchPlayOnlyWhenTheirInterlockAllows) {
  for (int pad = 1; pad <= 5; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    // The first pass uses the pad selected at the start; each later pass presses W once before its
    // checks.
    if (pad > 1) Key(OAPI_KEY_W);
    Key(OAPI_KEY_G);  // hatch closed
    EXPECT_TRUE(probe::TakeSoundCalls().empty());

    Key(OAPI_KEY_O);  // lift down: the hatch opens
    EXPECT_EQ(probe::TakeSoundCalls(), std::vector<std::string>{PlayCall(0, 2)});
    // Fifteen frames of 0.25 s. At 0.9375 after 3.75 s the hatch gains 0.25 a second, so it needs
    // 4 s; the further 1.0 s below takes it past that.
    RunFor(3.75);  // hatch at 0.9375, not fully open
    Key(OAPI_KEY_G);
    EXPECT_TRUE(probe::TakeSoundCalls().empty());
    RunFor(1.0);  // hatch fully open
    Key(OAPI_KEY_G);
    EXPECT_EQ(probe::TakeSoundCalls(), std::vector<std::string>{PlayCall(0, 3)});

    RunFor(0.5);  // lift off the bottom
    // Refused because the lift has left the bottom. The emptied record also means that the first
    // check of the next pass would catch any sound W made.
    Key(OAPI_KEY_O);
    EXPECT_TRUE(probe::TakeSoundCalls().empty());
  }
}

TEST_F(KeySounds, MainDoorAndCrewKeysPlayNothing) {
  const DWORD silentKeys[] = {OAPI_KEY_N, OAPI_KEY_1, OAPI_KEY_2, OAPI_KEY_E, OAPI_KEY_ESCAPE,
                              OAPI_KEY_S, OAPI_KEY_C, OAPI_KEY_9, OAPI_KEY_0, OAPI_KEY_V,
                              OAPI_KEY_K, OAPI_KEY_J, OAPI_KEY_W};
  std::vector<double> rest = AnimationStates(base_);
  for (DWORD key : silentKeys) {
    Key(key);
    RunFor(0.5);
  }
  EXPECT_TRUE(probe::TakeSoundCalls().empty());
  // Without this comparison the test would also pass if none of the keys did anything at all.
  EXPECT_NE(AnimationStates(base_), rest) << "the main door moved, silently";
}

namespace {

// A fixed key script; the trace holds every key's result, the animation
// states and the debug line after each step.
std::string RunKeyScript(const SandboxOptions& options) {
  Sandbox box(options);
  OBJHANDLE base = MakeBase("Dunehold");
  sim::World& world = sim::World::Get();
  world.SetFocus(base);
  const DWORD script[] = {OAPI_KEY_D, OAPI_KEY_A, OAPI_KEY_G, OAPI_KEY_O, OAPI_KEY_G, OAPI_KEY_G,
                          OAPI_KEY_D, OAPI_KEY_O, OAPI_KEY_N, OAPI_KEY_W, OAPI_KEY_O, OAPI_KEY_A,
                          OAPI_KEY_9, OAPI_KEY_A, OAPI_KEY_G, OAPI_KEY_D, OAPI_KEY_W, OAPI_KEY_G};
  std::ostringstream trace;
  for (DWORD key : script) {
    // The key's result goes into the trace so that a key accepted in one run and refused in the
    // other shows up even when the animations agree.
    trace << "key " << key << " -> " << world.KeyDown(key, nullptr) << "\n";
    // Ten frames of 0.5 s give each key 5 s, longer than the hatch takes to open, so the 18 keys
    // yield 180 frame lines.
    for (int frame = 0; frame < 10; ++frame) {
      world.Frame(0.5);
      for (double state : AnimationStates(base)) trace << state << " ";
      trace << "| " << world.DebugLine() << "\n";
    }
  }
  return trace.str();
}

// Runs the script in a process of its own, as the add-on, once loaded,
// stays in the process.
std::string RunKeyScriptInChild(const SandboxOptions& options) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::string trace = RunKeyScript(options);
    size_t written = 0;
    // A pipe may take only part of the text in one write, so the loop carries on from the first
    // byte not yet written.
    while (written < trace.size()) {
      ssize_t n = write(fds[1], trace.data() + written, trace.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(fds[1]);
    // Leaves without returning into the test runner, which would otherwise go on running tests in
    // the child, and without flushing output buffers copied from the parent.
    _exit(0);
  }
  // The parent has to drop its own write end, or the read loop would never see end of file.
  close(fds[1]);
  std::string trace;
  char buf[4096];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) trace.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  // Waits only after the pipe has been read to its end. In the other order, a trace larger than
  // the pipe's buffer would leave the child stuck in write and the parent stuck here.
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return trace;
}

// Whether the animation states of the frame lines are not all the same.
bool StatesChange(const std::string& trace) {
  std::istringstream lines(trace);
  std::string line, first;
  bool seen = false;
  while (std::getline(lines, line)) {
    // Key lines carry no bar and are skipped. Cutting at the bar keeps a change in the debug line
    // alone from counting as movement.
    size_t bar = line.find('|');
    if (bar == std::string::npos) continue;
    std::string states = line.substr(0, bar);
    if (!seen) {
      first = states;
      seen = true;
    } else if (states != first) {
      return true;
    }
  }
  return false;
}

}  // namespace

TEST(SilentBase, KeysMoveTheBaseExactlyAsWithSound) {
  SandboxOptions withSound;
  withSound.soundVariant = "full";
  std::string traceWithSound = RunKeyScriptInChild(withSound);

  SandboxOptions silent;
  std::string traceSilent = RunKeyScriptInChild(silent);

  EXPECT_EQ(traceSilent, traceWithSound);
  // Equal traces prove little if nothing moved in either run; this also fails when both runs
  // returned "no pipe".
  EXPECT_TRUE(StatesChange(traceSilent)) << traceSilent;
}
