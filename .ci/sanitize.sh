#!/usr/bin/env bash
# CI leg: the whole test suite built with clang, AddressSanitizer (leak
# checking included) and UndefinedBehaviorSanitizer. Every sanitized process
# writes its report to a file of its own, so a report fails the run even when
# it comes from a process whose exit status a test expects to be non-zero
# (the runner's tests start qorsim and check its status).
#   QOR_SANITIZE_BUILD_DIR build folder (default build-sanitize beside the sources)
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_SANITIZE_BUILD_DIR:-$here/build-sanitize}"

for tool in clang clang++ cmake ninja ctest; do
  if ! command -v "$tool" >/dev/null; then
    missing "the sanitizer build needs $tool (packages: clang libclang-rt-14-dev cmake ninja-build)"
  fi
done
probe="$(mktemp -d)"
printf 'int main() { return 0; }\n' >"$probe/probe.cpp"
if ! clang++ -fsanitize=address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  rm -rf "$probe"
  missing "clang++ cannot link the sanitizers (package: libclang-rt-14-dev)"
fi
rm -rf "$probe"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DQOR_SANITIZE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

reports="$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# exitcode: a report also shows in the status of the process that made it.
export ASAN_OPTIONS="log_path=$reports/asan:exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1:exitcode=87"
export LSAN_OPTIONS="exitcode=86"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?

if [ -n "$(ls -A "$reports")" ]; then
  echo
  echo "sanitizer reports:"
  for f in "$reports"/*; do
    echo "---- $f"
    cat "$f"
  done
  status=1
fi
if [ "$status" != 0 ]; then
  echo "sanitized test run FAILED"
  exit 1
fi
echo "sanitized test run passed: no sanitizer report"
