#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test through
# CTest: the whole program in build/, and the toolkit-free libraries once more under
# AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/.
set -uo pipefail
cd "$(dirname "$0")"
./scripts/bootstrap.sh || exit 1

jobs=$(nproc)
sanitize_flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
status=0

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNUMEON_WERROR=ON >/dev/null &&
  cmake --build build -j"$jobs" || exit 1
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUMEON_WERROR=ON \
  -DNUMEON_CORE_ONLY=ON -DCMAKE_CXX_FLAGS="$sanitize_flags" >/dev/null &&
  cmake --build build-sanitize -j"$jobs" || exit 1

run_suite() {
  local label=$1 dir=$2 log
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" </dev/null 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  summary+=("$label: $(grep -E 'tests passed' "$log" | tail -1)")
  rm -f "$log"
  (( rc == 0 )) || status=1
}

summary=()
run_suite "program" build
run_suite "sanitized core" build-sanitize

echo
printf '%s\n' "${summary[@]}"
if (( status == 0 )); then echo "test.sh: ALL TESTS PASSED"; else echo "test.sh: TESTS FAILED"; fi
exit $status
