#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test through
# CTest: the whole program in build/, and once more under AddressSanitizer (leak checks
# on) and UndefinedBehaviorSanitizer in build-sanitize/ (unit, widget and end-to-end
# tests; see docs/testing.md); then the fuzzers, built with clang in build-fuzz/, each over
# its seed corpus and for a few seconds more.
#
# NUMEON_SKIP_SANITIZED=1 leaves out the sanitized build and run, NUMEON_SKIP_FUZZERS=1
# the fuzzers: for a CI lane that runs the rest on another release within its time.
# NUMEON_SANITIZED_E2E_ONLY=1 builds only the program and the end-to-end helpers in
# build-sanitize/ and runs only the end-to-end scenarios there: the sanitized run of a
# lane whose time is shorter still.
set -uo pipefail
cd "$(dirname "$0")"
skip_sanitized=${NUMEON_SKIP_SANITIZED:-0}
sanitized_e2e_only=${NUMEON_SANITIZED_E2E_ONLY:-0}
skip_fuzzers=${NUMEON_SKIP_FUZZERS:-0}
# How long the bootstrap, each build and each suite took, for the summary: CI's time
# budget is tight.
timings=()
lap=$SECONDS
time_lap() {
  timings+=("$1 $((SECONDS - lap)) s")
  lap=$SECONDS
}
NUMEON_WITH_FUZZERS=$((skip_fuzzers == 1 ? 0 : 1)) ./scripts/bootstrap.sh || exit 1
time_lap "bootstrap"

jobs=$(nproc)
sanitize_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
status=0
summary=()

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNUMEON_WERROR=ON >/dev/null &&
  cmake --build build -j"$jobs" || exit 1
time_lap "build/"
# The program at -O1 and the test code at -O0, with line tables only: roughly half the
# compile time of -O2 -g, and the reports still name file and line. Warnings are
# build/'s job: on instrumented code GCC's flow-based warnings are unreliable.
sanitized_targets=() sanitized_labels='^(unit|widget|e2e)$' sanitized_name="sanitized"
if (( sanitized_e2e_only == 1 )); then
  sanitized_targets=(--target numeon e2e_close_window e2e_virtual_keyboard)
  sanitized_labels='^e2e$' sanitized_name="sanitized end-to-end"
fi
if (( skip_sanitized != 1 )); then
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DNUMEON_TEST_COMPILE_OPTIONS=-O0 -DNUMEON_WERROR=OFF -DNUMEON_CORE_ONLY=OFF -DCMAKE_CXX_FLAGS="$sanitize_flags" \
    >/dev/null &&
    cmake --build build-sanitize -j"$jobs" "${sanitized_targets[@]}" || exit 1
  time_lap "build-sanitize/"
fi
fuzzers=(parse_number calc_core)
if (( skip_fuzzers != 1 )); then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNUMEON_CORE_ONLY=ON -DNUMEON_BUILD_FUZZERS=ON >/dev/null &&
    cmake --build build-fuzz -j"$jobs" --target "${fuzzers[@]/%/_fuzzer}" || exit 1
  time_lap "build-fuzz/"
fi

# run_suite LABEL BUILD-DIR [ctest options...]
run_suite() {
  local label=$1 dir=$2 log
  shift 2
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" </dev/null 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summary+=("$label: $(grep -E 'tests passed' "$log" | tail -1)")
  rm -f "$log"
  (( rc == 0 )) || status=1
  time_lap "$label tests"
}

# Each fuzzer over its seed corpus, then a bounded run with a fixed seed whose new
# inputs go to a scratch directory, never into the tree.
declare -A fuzz_runs=([parse_number]=40000 [calc_core]=8000)
declare -A fuzz_options=([parse_number]="-max_len=100000 -dict=fuzz/parse_number.dict" [calc_core]="")
run_fuzzers() {
  local name clean=0 scratch log
  for name in "${fuzzers[@]}"; do
    scratch=$(mktemp -d)
    log=$(mktemp)
    # shellcheck disable=SC2086
    if build-fuzz/fuzz/${name}_fuzzer -runs=0 -artifact_prefix=build-fuzz/ "fuzz/corpus/$name" \
         </dev/null >"$log" 2>&1 &&
       build-fuzz/fuzz/${name}_fuzzer -seed=1 -runs="${fuzz_runs[$name]}" -timeout=10 ${fuzz_options[$name]} \
         -artifact_prefix=build-fuzz/ "$scratch" "fuzz/corpus/$name" </dev/null >>"$log" 2>&1; then
      clean=$((clean + 1))
      echo "${name}_fuzzer: $(grep -E '^#[0-9]+.*DONE' "$log" | tail -1)"
    else
      tail -n 60 "$log"
      echo "test.sh: ${name}_fuzzer found a fault; the input is in build-fuzz/"
      status=1
    fi
    rm -rf "$scratch" "$log"
  done
  summary+=("fuzzers: $clean of ${#fuzzers[@]} clean (seed corpus, then -seed=1 -runs=${fuzz_runs[parse_number]}/${fuzz_runs[calc_core]})")
  time_lap "fuzzers"
}

# Every sanitizer report ends the process with a failure: ASan and UBSan stop at the
# first, LeakSanitizer looks at exit. The end-to-end harness hands these settings on to
# the program, which it starts with an environment of its own, and adds the program's
# few suppressions of leaks inside system libraries (tests/e2e/lsan.supp).
run_sanitized() {
  ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    run_suite "$@"
}

run_suite "program" build
# Not the scenarios with the accessibility bridge on (label a11y) nor the forty closes
# (label repeat): they run once, in build/.
if (( skip_sanitized == 1 )); then
  summary+=("sanitized: left out (NUMEON_SKIP_SANITIZED=1)")
else
  run_sanitized "$sanitized_name" build-sanitize -L "$sanitized_labels" -LE '^(a11y|repeat)$'
fi
if (( skip_fuzzers == 1 )); then
  summary+=("fuzzers: left out (NUMEON_SKIP_FUZZERS=1)")
else
  run_fuzzers
fi

echo
printf '%s\n' "${summary[@]}"
echo "times: $(IFS=,; echo "${timings[*]}" | sed 's/,/, /g')"
if (( status == 0 )); then echo "test.sh: ALL TESTS PASSED"; else echo "test.sh: TESTS FAILED"; fi
exit $status
