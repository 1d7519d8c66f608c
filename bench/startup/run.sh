#!/usr/bin/env bash
# Start-up time and memory of numeon against the bare-toolkit floor, on a private X server
# (Xvfb) or a private Wayland compositor (headless sway, both programs on Qt's Wayland
# plugin). Time: from exec to the main window's first painted frame. Memory: VmRSS one
# second after that. The two programs take turns, after one unrecorded warm-up run each,
# so each run of numeon has a floor run beside it: the paired median is the median of
# the per-pair ratios, which cancels what a shared machine does to both runs of a pair.
#
#   bench/startup/run.sh [build-dir] [runs] [x11|wayland]     (defaults: build, 21, x11)
#
# NUMEON_FLOOR_FONTS=layout gives the floor the calculator's fonts (see floor_main.cpp).
#
# The build directory must have been configured with -DNUMEON_BUILD_BENCH=ON.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-21}
platform=${3:-x11}
launcher=$build/bench/startup/startup_launcher
programs=("$build/numeon" "$build/bench/startup/startup_floor")
for f in "$launcher" "${programs[@]}"; do
  [[ -x $f ]] || { echo "run.sh: $f missing (build with -DNUMEON_BUILD_BENCH=ON)" >&2; exit 1; }
done

# A display of our own, so that nothing else draws or takes the focus meanwhile.
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime
unset DISPLAY WAYLAND_DISPLAY
case $platform in
x11)
  exec {displayfd}<> <(:)
  Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$runtime"' EXIT
  read -r -t 10 -u "$displayfd" display || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  ;;
wayland)
  source tests/e2e/wayland/headless_sway.sh
  swaydir=$(mktemp -d /tmp/numeon-bench-sway.XXXXXX)
  headless_sway_start "$swaydir" "$runtime/sway.log" || { echo "run.sh: sway did not start" >&2; exit 1; }
  server=$headless_sway_pid
  trap 'kill $server 2>/dev/null; wait $server 2>/dev/null || true; rm -rf "$runtime" "$swaydir"' EXIT
  for ((i = 0; i < 100; i++)); do
    socket=$(headless_sway_socket "$swaydir") && break
    sleep 0.1
  done
  [[ -n ${socket:-} ]] || { echo "run.sh: sway did not start: $(cat "$runtime/sway.log")" >&2; exit 1; }
  export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
  ;;
*) echo "run.sh: no platform '$platform' (x11 or wayland)" >&2; exit 2 ;;
esac

declare -A times=() memory=()
timeRatios="" memoryRatios=""
for p in "${programs[@]}"; do "$launcher" "$p" >/dev/null; done
for ((i = 0; i < runs; i++)); do
  declare -A pair=()
  for p in "${programs[@]}"; do
    read -r ms kb < <("$launcher" "$p")
    times[$p]+="$ms "
    memory[$p]+="$kb "
    pair[$p]="$ms $kb"
  done
  read -r t1 m1 <<<"${pair[${programs[0]}]}"
  read -r t0 m0 <<<"${pair[${programs[1]}]}"
  timeRatios+="$(awk -v a="$t1" -v b="$t0" 'BEGIN { printf "%.4f", a / b }') "
  memoryRatios+="$(awk -v a="$m1" -v b="$m0" 'BEGIN { printf "%.4f", a / b }') "
done

# min median max of a list of numbers
stats() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{v[NR]=$1} END {
  m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%s %s %s\n", v[1], m, v[NR]}'; }

printf '%-12s %28s %30s\n' "" "first frame, ms (min/med/max)" "VmRSS, kB (min/med/max)"
declare -A medianTime=() medianMemory=()
for p in "${programs[@]}"; do
  read -r tmin tmed tmax < <(stats "${times[$p]}")
  read -r mmin mmed mmax < <(stats "${memory[$p]}")
  medianTime[$p]=$tmed
  medianMemory[$p]=$mmed
  printf '%-12s %9.1f %8.1f %9.1f %10d %9d %9d\n' "$(basename "$p")" "$tmin" "$tmed" "$tmax" "$mmin" "$mmed" "$mmax"
done
awk -v t1="${medianTime[${programs[0]}]}" -v t0="${medianTime[${programs[1]}]}" \
    -v m1="${medianMemory[${programs[0]}]}" -v m0="${medianMemory[${programs[1]}]}" -v n="$runs" \
    'BEGIN { printf "numeon/floor, ratio of medians: time %.3f, memory %.3f (%d runs each)\n", t1 / t0, m1 / m0, n }'
read -r _ pairedTime _ < <(stats "$timeRatios")
read -r _ pairedMemory _ < <(stats "$memoryRatios")
printf 'numeon/floor, paired median:     time %.3f, memory %.3f\n' "$pairedTime" "$pairedMemory"

