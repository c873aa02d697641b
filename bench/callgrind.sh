#!/usr/bin/env bash
# Instructions per frame of the base's per-frame step in each frame kind, and
# of the floors it is held against, counted by callgrind. The counts repeat
# from run to run, so a change can be judged on a busy machine.
#   bench/callgrind.sh [BUILD_DIR] [VESSELS...]
# BUILD_DIR defaults to ./build; the scan and the attach search run in
# worlds of each VESSELS count (default: 1000 10000).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
shift || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 10000)

if ! command -v valgrind >/dev/null; then
  # shellcheck source=.ci/missing.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../.ci/missing.sh"
  missing "the instruction counts need valgrind"
fi
if [ ! -x "$build/qor_frames" ]; then
  echo "no $build/qor_frames: build first (it comes with Google Benchmark)" >&2
  exit 2
fi

# instructions KIND FRAMES VESSELS: instructions per frame (or key press, or
# load of VESSELS ships)
instructions() {
  local out toggle=qor_measured_frames
  [ "$1" = load ] && toggle=qor_measured_loads
  out="$(mktemp)"
  valgrind --tool=callgrind --toggle-collect="$toggle" --callgrind-out-file="$out" \
    "$build/qor_frames" "$1" "$2" "$3" >/dev/null 2>&1 || { rm -f "$out"; echo "qor_frames $1 failed" >&2; exit 1; }
  local total
  total="$(awk '/^(summary|totals):/ { print $2; exit }' "$out")"
  rm -f "$out"
  echo $(( total / $2 ))
}

row() { printf '  %-44s %7s %12s %s\n' "$1" "$2" "$3" "${4:-}"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# goal RATIO LIMIT: whether the ratio is within its goal
goal() { awk -v r="$1" -v g="$2" 'BEGIN { printf "(goal <= %s: %s)", g, (r <= g ? "met" : "MISSED") }'; }

echo "Instructions per frame, callgrind ($(valgrind --version))"
row "frame kind" "vessels" "instructions" ""
rest=$(instructions rest 1000 1)
floor=$(instructions floor-rest 1000 1)
row "at rest" 1 "$rest"
r=$(ratio "$rest" "$floor")
row "  its host calls alone (floor)" 1 "$floor" "step / floor $r $(goal "$r" 1.25)"
row "every mechanism that may move, moving" 1 "$(instructions moving 1000 1)"
row "airlock open, no scan due" 1 "$(instructions open 1000 1)"
declare -A scan attach
for n in "${sizes[@]}"; do
  frames=$(( n >= 10000 ? 3 : 20 ))
  scan[$n]=$(instructions scan "$frames" "$n")
  walk=$(instructions floor-scan "$frames" "$n")
  row "airlock open, scan" "$n" "${scan[$n]}"
  r=$(ratio "${scan[$n]}" "$walk")
  row "  the scan's host calls alone (floor)" "$n" "$walk" "scan / floor $r $(goal "$r" 1.15)"
  crew=$(instructions scan-crew "$frames" "$n")
  r=$(ratio "$crew" "${scan[$n]}")
  row "airlock open, scan past crew vessels" "$n" "$crew" "crew / ships $r $(goal "$r" 4)"
  attach[$n]=$(instructions attach "$frames" "$n")
  row "attach search (key K)" "$n" "${attach[$n]}"
done
declare -A load
for n in "${sizes[@]}"; do
  load[$n]=$(instructions load 1 "$n")
  row "making the ships of a world" "$n" "${load[$n]}"
done
first="${sizes[0]}"
for n in "${sizes[@]:1}"; do
  r=$(ratio "${load[$n]}" "${load[$first]}")
  echo "  scan, $n / $first vessels: $(ratio "${scan[$n]}" "${scan[$first]}")" \
    "   attach search: $(ratio "${attach[$n]}" "${attach[$first]}")" \
    "   making the ships: $r $(goal "$r" 11)"
done
