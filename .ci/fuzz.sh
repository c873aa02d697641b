#!/usr/bin/env bash
# CI leg: builds the libFuzzer targets of fuzz/ (clang, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a bounded time from its
# seed corpus in fuzz/corpus/, several at once where the machine allows. Any
# crash, sanitizer report, leak, time-out or memory blow-up fails the run; the
# input that did it is kept under the build folder's fuzz-run/artifacts/.
#   QOR_FUZZ_SECONDS   time per target (default 60)
#   QOR_FUZZ_BUILD_DIR build folder (default build-fuzz beside the sources)
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${QOR_FUZZ_SECONDS:-60}"
targets=(crew_records transfer_receiver crew_transfer crew_addon_version scenario_loader key_handler)

for tool in clang clang++ cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    missing "fuzzing needs $tool (packages: clang libclang-rt-14-dev cmake ninja-build)"
  fi
done
probe="$(mktemp -d)"
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
  >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  rm -rf "$probe"
  missing "clang++ cannot link libFuzzer with the sanitizers (package: libclang-rt-14-dev)"
fi
rm -rf "$probe"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DQOR_FUZZ=ON -DQOR_BUILD_TESTS=OFF \
  -DQOR_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run/artifacts" "$run/tmp"
# The targets make their working folders under TMPDIR; after a crash they stay here.
export TMPDIR="$run/tmp"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

fuzz_one() {
  local t="$1" status=0
  mkdir -p "$run/corpus/$t"
  # New inputs go to the first folder; the seeds are only read. Paths are
  # absolute: each target works in a folder of its own.
  "$build/fuzz/fuzz_$t" "$run/corpus/$t" "$here/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$run/artifacts/$t-" >"$run/$t.log" 2>&1 || status=$?
  echo "$status" >"$run/$t.status"
}

parallel=$(nproc)
[ "$parallel" -gt "${#targets[@]}" ] && parallel=${#targets[@]}
echo "fuzzing ${#targets[@]} targets for ${seconds} s each, $parallel at a time"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_one "$t" &
done
wait

# The code each target is aimed at, for the coverage its corpus reaches there.
declare -A focus=(
  [crew_records]='qor/crew/crew_records[.]cpp'
  [transfer_receiver]='qor/crew/arrival[.]cpp'
  [crew_transfer]='qor/crew/pending_transfer[.]cpp'
  [crew_addon_version]='qor/crew/crew_addon[.]cpp'
  [scenario_loader]='host/sim/scenario[.]cpp'
  [key_handler]='/qor/'
)
# Edges reached in that code by the final corpus (the sanitizers' checks add
# edges of their own that no input takes).
focus_edges() {
  "$build/fuzz/fuzz_$1" "$run/corpus/$1" "$here/fuzz/corpus/$1" -runs=0 -print_coverage=1 2>&1 |
    awk -v focus="${focus[$1]}" '
      /^(UN)?COVERED_FUNC:/ && $NF ~ focus { split($5, e, "/"); hit += e[1]; all += e[2] }
      END { if (all > 0) printf "%d/%d (%.0f%%)", hit, all, 100 * hit / all; else printf "-" }'
}

failed=0
printf '\n%-20s %12s %8s %8s %10s %8s %20s  %s\n' target executions seconds exec/s coverage corpus \
  "aimed-at edges" result
for t in "${targets[@]}"; do
  log="$run/$t.log"
  status="$(cat "$run/$t.status" 2>/dev/null || echo 1)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  time="$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)"
  cov="$(grep -Eo 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)"
  corp="$(grep -Eo 'corp: [0-9]+' "$log" | tail -1 | cut -d' ' -f2)"
  result=ok
  edges=-
  if [ "$status" != 0 ]; then
    result="FAILED (status $status)"
    failed=1
  else
    edges="$(focus_edges "$t")"
  fi
  printf '%-20s %12s %8s %8s %10s %8s %20s  %s\n' "$t" "${runs:--}" "${time:--}" "${rate:--}" \
    "${cov:--}" "${corp:--}" "$edges" "$result"
done
for t in "${targets[@]}"; do
  if [ "$(cat "$run/$t.status" 2>/dev/null || echo 1)" != 0 ]; then
    echo
    echo "---- $t: $run/$t.log"
    grep -E -A40 'ERROR|fuzz check failed|Test unit written' "$run/$t.log" | head -80 || tail -40 "$run/$t.log"
  fi
done
if [ "$failed" != 0 ]; then
  echo
  echo "fuzzing FAILED; the inputs are in $run/artifacts/"
  ls -l "$run/artifacts/"
  exit 1
fi
rm -rf "$run/tmp"
echo
echo "fuzzing passed"
