#!/usr/bin/env bash
# Instructions the base's callbacks cost in each frame kind, and the floors
# they are held against, counted by callgrind on the callback itself (the
# host's dispatch to it left out). The counts repeat from run to run, so a
# change can be judged on a busy machine.
#   bench/callgrind.sh [--check FILE] [BUILD_DIR] [VESSELS...]
# BUILD_DIR defaults to ./build; the scan, the attach search and the loads
# run in worlds of each VESSELS count (default: 1000 10000). The figures are
# printed as the rows of BENCHMARKS.md's table; with --check, each must be
# within 3 % of the same row of FILE's table, and each goal must be met.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=""
if [ "${1:-}" = --check ]; then
  check="$2"
  shift 2
fi
build="${1:-$here/build}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)
tolerance=3  # per cent: the C library picks its string routines by the processor

if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  # shellcheck source=.ci/missing.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../.ci/missing.sh"
  missing "the instruction counts need valgrind"
fi
if [ ! -x "$build/qor_frames" ]; then
  echo "no $build/qor_frames: build first (it comes with Google Benchmark)" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure TOGGLE FUNCTIONS KIND FRAMES VESSELS: the instructions of FUNCTIONS
# (an extended regular expression of function names; each function counted
# once, with all it calls) while TOGGLE runs, divided by FRAMES
measure() {
  local toggle="$1" functions="$2" kind="$3" frames="$4" vessels="$5" out="$work/callgrind.out"
  (cd "$work" && valgrind --tool=callgrind --toggle-collect="$toggle" --callgrind-out-file="$out" \
    "$build/qor_frames" "$kind" "$frames" "$vessels" >/dev/null 2>&1) ||
    { echo "qor_frames $kind $frames $vessels failed" >&2; exit 1; }
  callgrind_annotate --inclusive=yes --threshold=100 --auto=no "$out" 2>/dev/null |
    awk -v re="$functions" -v frames="$frames" '
      /^ *[0-9,]+ \(/ && !/=>/ {
        ir = $1; gsub(",", "", ir)
        name = $0; sub(/^[^:]*:/, "", name); sub(/ \[.*$/, "", name)
        if (name ~ re && ir + 0 > best[name] + 0) best[name] = ir
      }
      END { for (n in best) total += best[n]; printf "%d\n", total / frames }'
}
step() { measure qor_measured_frames '(QOR|PerfFloor)::clbkPostStep\(' "$@"; }
key() { measure qor_measured_frames 'QOR::clbkConsumeBufferedKey\(' "$@"; }
loads() { measure qor_measured_loads '^qor_measured_loads$' "$@"; }
whole() { measure qor_measured_frames '^qor_measured_frames$' "$@"; }
first() {
  measure qor_measured_first '^(\(anonymous namespace\)::OnProcessAttach\(\)|ovcInit|qor::QOR::clbk[A-Za-z]+\(.*)$' \
    first "$@"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
failed=0
# row WHAT VESSELS INSTRUCTIONS [RATIO GOAL]: one row of the table, checked
row() {
  local what="$1" n="$2" figure="$3" r="${4:-}" goal="${5:-}" verdict=""
  if [ -n "$goal" ]; then
    verdict="$(awk -v r="$r" -v g="$goal" 'BEGIN { print (r <= g ? "met" : "MISSED") }')"
    printf '| %s | %s | %s | %s (goal %s: %s) |\n' "$what" "$n" "$figure" "$r" "$goal" "$verdict"
    [ "$verdict" = met ] || failed=1
  else
    printf '| %s | %s | %s | %s |\n' "$what" "$n" "$figure" "$r"
  fi
  [ -z "$check" ] || [ -z "$figure" ] && return
  local recorded
  recorded="$(awk -F'|' -v w=" $what " -v n=" $n " '$2 == w && $3 == n { v = $4; gsub(/[ ,]/, "", v); print v; exit }' "$check")"
  if [ -z "$recorded" ]; then
    echo "  not in $check: $what, $n vessels" >&2
    failed=1
  elif ! awk -v a="$figure" -v b="$recorded" -v t="$tolerance" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d * 100 <= t * b) }'; then
    echo "  $what, $n vessels: $figure instructions, $check says $recorded (tolerance $tolerance %)" >&2
    failed=1
  fi
}

echo "Instructions, callgrind ($(valgrind --version)), host calls $( "$build/qor_frames" counting 2>/dev/null || echo counted)"
echo "| frame kind | vessels | instructions | ratio |"
echo "|---|---|---|---|"
rest=$(step rest 1000 1)
floor=$(step floor-rest 1000 1)
row "at rest" 1 "$rest"
row "its host calls alone (floor)" 1 "$floor" "$(ratio "$rest" "$floor")" 1.15
row "every mechanism that may move, moving" 1 "$(step moving 1000 1)"
row "airlock open, no scan due" 1 "$(step open 1000 1)"
declare -A scan load crewload world
for n in "${sizes[@]}"; do
  frames=$(( n >= 10000 ? 3 : 20 ))
  scan[$n]=$(step scan "$frames" "$n")
  row "airlock open, scan" "$n" "${scan[$n]}"
  walk=$(step floor-scan "$frames" "$n")
  row "the scan's host calls alone (floor)" "$n" "$walk" "$(ratio "${scan[$n]}" "$walk")" 1.15
  crew=$(step scan-crew "$frames" "$n")
  row "airlock open, scan past crew vessels" "$n" "$crew"
  walk=$(step floor-crew "$frames" "$n")
  row "the crew scan's host calls alone (floor)" "$n" "$walk" "$(ratio "$crew" "$walk")" 1.15
  row "attach search (key K)" "$n" "$(key attach "$frames" "$n")"
  world[$n]=$(( $(whole world-scan "$frames" "$n") / n ))
  row "a whole frame with the airlock open, per vessel" "$n" "${world[$n]}"
  load[$n]=$(loads load 1 "$n")
  row "making the ships of a world" "$n" "${load[$n]}"
  crewload[$n]=$(loads load-crew 1 "$n")
  row "making the crew vessels of a world" "$n" "${crewload[$n]}"
done
last="${sizes[${#sizes[@]}-1]}"
made=$(first 1 "$last")
row "a base made and its first frame, share of 100,000" "$last" "$made" "$(ratio "$made" 100000)" 1
first_size="${sizes[0]}"
for n in "${sizes[@]:1}"; do
  row "growth: scan" "$first_size to $n" "" "$(ratio "${scan[$n]}" "${scan[$first_size]}")" 11
  row "growth per vessel: a whole frame" "$first_size to $n" "" \
    "$(ratio "${world[$n]}" "${world[$first_size]}")" 1.3
  row "growth: making the ships" "$first_size to $n" "" "$(ratio "${load[$n]}" "${load[$first_size]}")" 11
  row "growth: making the crew vessels" "$first_size to $n" "" \
    "$(ratio "${crewload[$n]}" "${crewload[$first_size]}")" 11
done
exit "$failed"
