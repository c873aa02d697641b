#!/usr/bin/env bash
# CI leg: the end-to-end scripts run by qorsim under valgrind's memcheck: the
# host, the module and the add-ons as one process, as a user runs them. Any
# memory error or definite leak fails the run, as does a script whose
# expectations fail. Each run is the one its script names at its top
# ("# qorsim: run SCENARIO [OPTIONS...]"), plus the bundled demo.
#   QOR_VALGRIND_BUILD_DIR build folder (default build-valgrind beside the sources)
set -euo pipefail
# shellcheck source=.ci/missing.sh
source "$(dirname "${BASH_SOURCE[0]}")/missing.sh"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${QOR_VALGRIND_BUILD_DIR:-$here/build-valgrind}"

for tool in valgrind cmake ninja c++; do
  if ! command -v "$tool" >/dev/null; then
    missing "the memcheck run needs $tool (packages: valgrind cmake ninja-build g++)"
  fi
done

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BUILD_TESTS=OFF \
  -DQOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target qorsim

logs="$build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"

# One line per run: the script, then qorsim's arguments.
runs=()
for script in "$here"/tests/scripts/*.qs; do
  while IFS= read -r line; do
    [[ "$line" == \#* ]] || break
    if [[ "$line" =~ ^#\ qorsim:\ run\ (.+)$ ]]; then
      runs+=("$script|${BASH_REMATCH[1]}")
    fi
  done <"$script"
done
runs+=("$here/examples/scripts/demo.qs|examples/scenarios/visitors.scn")

failed=0
index=0
cd "$here"
for entry in "${runs[@]}"; do
  script="${entry%%|*}"
  read -r -a args <<<"${entry#*|}"
  index=$((index + 1))
  name="$(basename "$script" .qs).$index"
  status=0
  valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
    --errors-for-leak-kinds=definite --track-origins=yes --log-file="$logs/$name.log" \
    "$build/qorsim" run "${args[@]}" --script "$script" >"$logs/$name.out" 2>&1 || status=$?
  summary="$(grep -E 'ERROR SUMMARY' "$logs/$name.log" | sed 's/^==[0-9]*== //')"
  if [ "$status" = 0 ]; then
    echo "ok      $name: ${args[*]} ($summary)"
  else
    failed=1
    echo "FAILED  $name: ${args[*]} (status $status; $summary)"
    echo "---- qorsim:"
    tail -20 "$logs/$name.out"
    echo "---- memcheck:"
    cat "$logs/$name.log"
  fi
done

if [ "$failed" != 0 ]; then
  echo "memcheck run FAILED; logs in $logs"
  exit 1
fi
echo "memcheck run passed: ${#runs[@]} runs, no memory error, no definite leak"
