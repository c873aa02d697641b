// The benchmark run: every benchmark, then the ratios of the base's work to
// the floors it is held against, all from the figures of this one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench_world.h"

namespace qorbench {
void RegisterFrameBenchmarks();
void RegisterScenarioBenchmarks();
}  // namespace qorbench

namespace {

// Keeps every figure as it prints it: the real time per iteration in
// nanoseconds, and the counters. With repetitions the medians are kept.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        ++errors_;
        continue;
      }
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      if (!median && medians_.count(name) != 0) continue;
      if (median) medians_[name] = true;
      figures_[name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
      for (const auto& c : run.counters) figures_[name + ":" + c.first] = c.second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Benchmarks that found their world not in the state they measure.
  int errors() const { return errors_; }

  bool Figure(const std::string& name, double* value) const {
    auto it = figures_.find(name);
    if (it == figures_.end()) return false;
    *value = it->second;
    return true;
  }

 private:
  std::map<std::string, double> figures_;
  std::map<std::string, bool> medians_;
  int errors_ = 0;
};

void Show(const std::string& what, double ratio, double goal) {
  std::printf("  %-58s %7.3f  (goal <= %5.2f)  %s\n", what.c_str(), ratio, goal,
              ratio <= goal ? "met" : "MISSED");
}

void Ratio(const RecordingReporter& r, const std::string& what, const std::string& over,
           const std::string& under, double goal) {
  double a = 0, b = 0;
  if (r.Figure(over, &a) && r.Figure(under, &b) && b > 0) Show(what, a / b, goal);
}

void Counter(const RecordingReporter& r, const std::string& what, const std::string& name,
             double goal) {
  double v = 0;
  if (r.Figure(name + ":ratio", &v)) Show(what, v, goal);
}

void PrintRatios(const RecordingReporter& r) {
  std::printf("\nRatios, from the figures above (host calls %s):\n",
              qorbench::W().Counting() ? "counted" : "not counted");
  for (int n : qorbench::kWorldSizes) {
    const std::string s = std::to_string(n);
    Counter(r, "step at rest / its host calls alone, " + s + " vessels", "Pair/Rest/" + s, 1.15);
  }
  for (int n : qorbench::kWorldSizes) {
    const std::string s = std::to_string(n);
    Counter(r, "scan frame / its host calls alone, " + s + " vessels", "Pair/Scan/" + s, 1.15);
  }
  for (int n : qorbench::kWorldSizes) {
    const std::string s = std::to_string(n);
    Counter(r, "scan past crew vessels / its host calls alone, " + s + " vessels",
            "Pair/ScanCrew/" + s, 1.15);
  }
  // The shortest iterations, which a busy machine disturbs least.
  Ratio(r, "scan frame, 10000 vessels / 1000 vessels", "Frame/AirlockOpen/Scan/10000:best_ns",
        "Frame/AirlockOpen/Scan/1000:best_ns", 11.0);
  {
    double big = 0, small = 0;
    if (r.Figure("World/AirlockOpen/Frame/10000:best_ns", &big) &&
        r.Figure("World/AirlockOpen/Frame/1000:best_ns", &small) && small > 0)
      Show("whole scan frame per vessel, 10000 vessels / 1000 vessels", big / 10 / small, 1.3);
  }
  Ratio(r, "attach search, 10000 vessels / 1000 vessels", "Attach/10000:best_ns",
        "Attach/1000:best_ns", 12.0);
  Ratio(r, "making 10000 ships / 1000 ships", "Load/Ships/10000/iterations:5:best_ns",
        "Load/Ships/1000/iterations:5:best_ns", 11.0);
  Ratio(r, "making 10000 crew vessels / 1000 crew vessels", "Load/Crew/10000/iterations:5:best_ns",
        "Load/Crew/1000/iterations:5:best_ns", 11.0);
}

}  // namespace

int main(int argc, char** argv) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
  std::printf("QOR benchmarks, %s, %u cores\n", date, std::thread::hardware_concurrency());

  qorbench::RegisterFrameBenchmarks();
  qorbench::RegisterScenarioBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Colour only on a terminal, and not when asked to leave it out.
  bool colour = isatty(fileno(stdout)) != 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--benchmark_color=false" || a == "--benchmark_color=no") colour = false;
  }
  // Half a second of work first: the first benchmark of a run otherwise
  // comes out slower than the same benchmark later in the run.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  volatile unsigned long spin = 0;
  while (std::chrono::steady_clock::now() < until) spin = spin + 1;
  RecordingReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                    : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter);
  benchmark::Shutdown();
  qorbench::Bench::Get().Close();
  if (reporter.errors() > 0) {
    std::fprintf(stderr, "qor_bench: %d benchmarks could not measure what they name\n",
                 reporter.errors());
    return 1;
  }
  return 0;
}
