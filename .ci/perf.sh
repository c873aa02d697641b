#!/usr/bin/env bash
# CI leg: the per-frame budget. The host-call and heap-allocation counts
# (ctest -L perf, also part of every test run), every benchmark once and
# briefly (each first checks that its world is in the frame kind it names,
# and qor_bench fails when one is not), and the instructions per frame.
#   QOR_PERF_BUILD_DIR build folder (default build-perf beside the sources)
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_PERF_BUILD_DIR:-$here/build-perf}"

for tool in cmake ninja c++; do
  if ! command -v "$tool" >/dev/null; then
    missing "the performance leg needs $tool (packages: cmake ninja-build g++)"
  fi
done

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -L perf --output-on-failure -j "$(nproc)"

if [ -x "$build/qor_bench" ]; then
  "$build/qor_bench" --benchmark_min_time=0.01
elif [ "${CI:-}" = true ]; then
  echo "FAILED: the benchmarks need Google Benchmark (package libbenchmark-dev)" >&2
  exit 1
else
  echo "skipped: the benchmarks need Google Benchmark (package libbenchmark-dev)"
fi

# Instruction counts in worlds of 1000 vessels; callgrind.sh says when
# valgrind is missing.
"$here/bench/callgrind.sh" "$build" 1000
