#!/usr/bin/env bash
# What frames cost in qorsim as a user runs it, whole processes timed from
# outside:
#  (a) the crew airlock's scan frame, per vessel of the world, at 1,000 and
#      10,000 vessels: the base (class QOR) and N-1 visiting ships set down far
#      out of every pad's and crew airlock's reach, the base's crew airlock
#      opened by key A; frames of 0.3 s each scan (every 0.25 s), frames of
#      1e-9 s never come to a scan, and a run of 0 frames is the load alone;
#  (b) at 10,000 vessels, 1,000 `frame` script lines against one `run 20`
#      line: both 1,000 frames of 0.02 s.
# Each figure is the median CPU time of RUNS runs (default 5). There are no
# hardware counters: cycles are the time times the clock /proc/cpuinfo gives.
#
#   bench/qorsim_frames.sh BUILD_FOLDER
set -euo pipefail

build=${1:?usage: $0 BUILD_FOLDER}
qorsim=$(cd "$build" && pwd)/qorsim
[[ -x $qorsim ]] || { echo "$0: no qorsim in $build" >&2; exit 2; }
runs=${RUNS:-5}

work=$(mktemp -d "${TMPDIR:-/tmp}/qorsim-frames.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
cd "$work"

# The base with one member aboard and a seat free (a full base takes nobody
# in and never scans), then the ships; without RPOS the host sets each down
# at 2000 m + 100 m a ship along the base's x.
scenario() {
  awk -v n="$1" 'BEGIN {
    print "BEGIN_FOCUS\n  Ship Base1\nEND_FOCUS\nBEGIN_SHIPS"
    print "Base1:QOR\n  UMMUCREW Capt-Jory_Penmark-41-65-74\nEND"
    for (k = 1; k < n; ++k) printf "Ship%05d:Visitor\n  ATTACH APR1 0 -2 0\nEND\n", k
    print "END_SHIPS" }' >"w$1.scn"
}

# The airlock opened as an operator opens it: key A, then its door comes to
# rest open; then SECONDS of frames of the --step length.
open_and_run() {
  printf 'key A\nframe 5\nframe 0.1\nexpect anim Base1 airlock1.door 1\nrun %s\n' "$1"
}

# Runs each of the qorsim runs given (each its arguments in one word) RUNS
# times, taking them in turn so that a busy spell of the machine falls on
# all alike. Sets T[k] to the median CPU time (user + system, microseconds)
# of the k-th, which waiting for the machine does not lengthen, and F[k] to
# the frames its last line ran; out.K.txt holds its transcript. A failed
# run stops the bench.
rounds() {
  local i k u s times=()
  T=() F=()
  TIMEFORMAT='%3U %3S'
  for ((i = 0; i < runs; ++i)); do
    for ((k = 1; k <= $#; ++k)); do
      # shellcheck disable=SC2086 # the word holds the run's arguments
      if ! { time TMPDIR="$work/tmp" "$qorsim" run ${!k} >"out.$k.txt" 2>err.txt; } 2>time.txt; then
        echo "$0: qorsim run ${!k} failed:" >&2
        cat err.txt >&2
        exit 1
      fi
      read -r u s <time.txt
      times[k]+=" $(awk -v u="$u" -v s="$s" 'BEGIN { printf "%d", (u + s) * 1e6 }')"
    done
  done
  for ((k = 1; k <= $#; ++k)); do
    # shellcheck disable=SC2086 # one time a word
    T[k]=$(printf '%s\n' ${times[k]} | sort -n | sed -n "$(((runs + 1) / 2))p")
    F[k]=$(sed -n 's/.*=>  \([0-9]*\) frames\{0,1\} of .*/\1/p' "out.$k.txt" | tail -1)
  done
}

mhz=$(awk -F: '/^cpu MHz/ { print $2 + 0; exit }' /proc/cpuinfo)
[[ -n $mhz ]] || mhz=0

echo "qorsim_frames: $qorsim; CPU time (user + system), median of $runs runs each"
echo
echo "(a) scan frames: Base1 (QOR, crew airlock open) and N-1 Visitor ships far out"
printf '%7s %8s %12s %12s %15s %15s %13s\n' N frames "scan frame" "quiet frame" "scan ns/vessel" \
  "cycles/vessel" "frame ns/vessel"
declare -A scan_per
declare -A frame_per
for n in 1000 10000; do
  scenario "$n"
  # The same number of scans over either world: more frames in the smaller.
  frames=$((20000000 / n))
  open_and_run "$(awk -v f="$frames" 'BEGIN { print f * 0.3 }')" >scan.qs
  open_and_run "$(awk -v f="$frames" 'BEGIN { printf "%.9f", f * 1e-9 }')" >quiet.qs
  open_and_run 0 >none.qs
  rounds "w$n.scn --script scan.qs --step 0.3" "w$n.scn --script quiet.qs --step 0.000000001" \
    "w$n.scn --script none.qs --step 0.3"
  t_scan=${T[1]} f_scan=${F[1]} t_quiet=${T[2]} f_quiet=${F[2]} t_none=${T[3]}
  # Microseconds a frame, less the load; the scan's own part is what a scan
  # frame costs beyond a frame that does not scan.
  read -r us_scan us_quiet scan_ns frame_ns < <(awk -v s="$t_scan" -v q="$t_quiet" -v z="$t_none" \
    -v fs="$f_scan" -v fq="$f_quiet" -v n="$n" 'BEGIN {
      a = (s - z) / fs; b = (q - z) / fq
      printf "%.1f %.1f %.2f %.2f\n", a, b, (a - b) * 1000 / n, a * 1000 / n }')
  scan_per[$n]=$scan_ns
  frame_per[$n]=$frame_ns
  printf '%7d %8d %9.1f us %9.1f us %15.2f %15.1f %13.2f\n' "$n" "$f_scan" "$us_scan" "$us_quiet" \
    "$scan_ns" "$(awk -v x="$scan_ns" -v m="$mhz" 'BEGIN { print x * m / 1000 }')" "$frame_ns"
done
awk -v a="${scan_per[1000]}" -v b="${scan_per[10000]}" -v c="${frame_per[1000]}" \
  -v d="${frame_per[10000]}" 'BEGIN {
    printf "per vessel, 10000 / 1000: the scan %.2f (goal <= 1.3), the whole scan frame %.2f\n",
      b / a, d / c }'
echo "(scan ns/vessel: scan frame less quiet frame (1e-9 s, no scan comes due), over N;"
echo " frame ns/vessel: the scan frame less a run of 0 frames, over N; cycles = time x $mhz MHz"
echo " from /proc/cpuinfo, as there are no hardware counters)"

echo
echo "(b) 10000 vessels: 1000 \`frame\` lines against one \`run 20\` line, both 1000 frames of 0.02 s"
for ((i = 0; i < 1000; ++i)); do echo frame; done >lines.qs
echo "run 20" >run20.qs
echo "run 0" >run0.qs
rounds "w10000.scn --script lines.qs --step 0.02" "w10000.scn --script run20.qs --step 0.02" \
  "w10000.scn --script run0.qs --step 0.02"
t_lines=${T[1]} t_run=${T[2]} t_zero=${T[3]}
# Each line ran one frame of 0.02 s, and the last finds the clock at 20 s.
if [[ $(grep -c '  frame  =>  1 frame of 0.02 s, clock at ' out.1.txt) != 1000 ]] ||
  ! grep -q '^1000  frame  =>  1 frame of 0.02 s, clock at 20 s$' out.1.txt; then
  echo "$0: the 1000 frame lines did not run 1000 frames of 0.02 s" >&2
  exit 1
fi
[[ ${F[2]} == 1000 ]] || { echo "$0: run 20 ran ${F[2]} frames, not 1000" >&2; exit 1; }
awk -v l="$t_lines" -v r="$t_run" -v z="$t_zero" 'BEGIN {
  printf "%-24s %8.3f s\n%-24s %8.3f s\n%-24s %8.3f s\n", "1000 frame lines", l / 1e6, "run 20", r / 1e6,
    "run 0 (the load alone)", z / 1e6
  printf "frame lines / run 20: %.2f less the load (goal <= 1.2), %.2f whole runs\n",
    (l - z) / (r - z), l / r }'
