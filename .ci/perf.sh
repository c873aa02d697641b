#!/usr/bin/env bash
# CI leg: the per-frame budget. On the counting host: the host-call and
# heap-allocation counts (ctest -L perf, also part of every test run), and
# every benchmark once and briefly (each first checks, by the host's counts,
# that its world is in the frame kind it names; qor_bench fails when one is
# not). On the yardstick host, which counts nothing: the instructions of the
# base's callbacks and of their floors, each held to BENCHMARKS.md's figure
# (within 3 %) and to its goal, so that the page cannot go stale.
#   QOR_PERF_BUILD_DIR       counting build (default build-perf beside the sources)
#   QOR_YARDSTICK_BUILD_DIR  yardstick build (default build-yardstick)
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_PERF_BUILD_DIR:-$here/build-perf}"
yardstick="${QOR_YARDSTICK_BUILD_DIR:-$here/build-yardstick}"

for tool in cmake ninja c++; do
  if ! command -v "$tool" >/dev/null; then
    missing "the performance leg needs $tool (packages: cmake ninja-build g++)"
  fi
done

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -L perf --output-on-failure -j "$(nproc)"

if [ ! -x "$build/qor_bench" ]; then
  missing "the benchmarks need Google Benchmark (package libbenchmark-dev)"
fi
"$build/qor_bench" --benchmark_min_time=0.01

cmake -S "$here" -B "$yardstick" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQOR_HOST_COUNTS=OFF >/dev/null
cmake --build "$yardstick" -j "$(nproc)" --target qor_frames qorsim
# callgrind.sh says when valgrind is missing.
"$here/bench/callgrind.sh" --check "$here/BENCHMARKS.md" "$yardstick" 1000 10000
