#!/usr/bin/env bash
# The arm64 lane: builds a fresh Debian 12 system for amd64 and arm64 (multiarch) in
# build-arm64/root with mmdebstrap, and there, from this repository's current commit:
#
#   - cross-builds the whole program and its unit tests for arm64 (crossbuild-essential-
#     arm64 and the :arm64 development packages, installed in that system only),
#   - runs the unit tests under qemu-user (CMake's CMAKE_CROSSCOMPILING_EMULATOR; no
#     binfmt_misc registration, so nothing changes on this machine),
#   - runs the same random command sequences through the core built for amd64 and, under
#     qemu, for arm64 (tests/digits/digits_trace.cpp), and compares every line: what the
#     user sees after each command must be the same.
#
#   sudo scripts/test-arm64.sh          (CI runs it from .ci/run, as root)
#   sudo scripts/test-arm64.sh --keep   leaves build-arm64/root for a look inside
#
# Never installs :arm64 packages on this machine: on Debian they would have to match the
# versions of the amd64 ones and apt would upgrade much of the system to get there.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

keep=${NUMEON_ARM64_KEEP:-0}
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac
die() { echo "test-arm64: $*" >&2; exit 1; }
(( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0"

NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"

source scripts/lib/debian-root.sh
debian_archive || die "cannot tell the Debian archive"

# Random command sequences compared between the architectures, and commands in each.
sequences=${NUMEON_ARM64_SEQUENCES:-5000}
commands=${NUMEON_ARM64_COMMANDS:-200}

work=$repo/build-arm64
root=$work/root
rm -rf "$work/out"
mkdir -p "$work/out"
started=$(date +%s)
# Host tools for amd64 (the native build of the trace, the help compiler, Qt's moc),
# the cross compiler and qemu, and the libraries for arm64.
packages=(
  g++ cmake make pkg-config libmpfr-dev libgtest-dev fp-utils qt6-base-dev
  crossbuild-essential-arm64 qemu-user-static
  libmpfr-dev:arm64 libgmp-dev:arm64 libgtest-dev:arm64 qt6-base-dev:arm64 libx11-dev:arm64
)
include=$(IFS=,; echo "${packages[*]}")
debian_root_create bookworm "$root" "$work/out/mmdebstrap.log" --architectures=amd64,arm64 \
  --include="$include" --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io ||
  die "cannot make the Debian 12 amd64+arm64 system (log: build-arm64/out/mmdebstrap.log)"
echo "test-arm64: Debian 12 amd64+arm64 system ready in $(( $(date +%s) - started )) s"

clone=/srv/numeon
mkdir -p "$root$clone"
git archive HEAD | tar -x -C "$root$clone" || die "cannot copy commit $(git rev-parse --short HEAD)"
cp scripts/lib/arm64-toolchain.cmake "$root$clone/arm64-toolchain.cmake"
echo "test-arm64: copied commit $(git rev-parse --short HEAD)"

# shellcheck disable=SC2016  # expanded inside
steps='cd "$1"
sequences=$2 commands=$3
timed() { local started=$SECONDS; "$@"; local rc=$?; echo "test-arm64: $* exit $rc in $(( SECONDS - started )) s"; return $rc; }
build_native() {
  cmake -S . -B build-native -DNUMEON_CORE_ONLY=ON >build-native.log 2>&1 &&
    cmake --build build-native -j2 --target digits_trace >>build-native.log 2>&1
}
build_arm64() {
  cmake -S . -B build-cross -DCMAKE_TOOLCHAIN_FILE=$PWD/arm64-toolchain.cmake -DNUMEON_WERROR=ON >build-cross.log 2>&1 &&
    cmake --build build-cross -j2 --target numeon unit_tests digits_trace >>build-cross.log 2>&1
}
timed build_native || { tail -n 40 build-native.log; exit 1; }
timed build_arm64 || { tail -n 40 build-cross.log; exit 1; }
file build-cross/numeon
# Unit tests only: the window and end-to-end tests need a display and take the emulator
# far longer; the unit tests all take seconds under qemu, so none is left out.
timed ctest --test-dir build-cross -L unit -j2 --output-on-failure --timeout 900 >ctest.log 2>&1
tests=$?
tail -n 5 ctest.log
timed sh -c "build-native/tests/digits_trace $sequences $commands >trace-amd64.txt"
timed sh -c "qemu-aarch64-static build-cross/tests/digits_trace $sequences $commands >trace-arm64.txt"
sha256sum trace-amd64.txt trace-arm64.txt
lines=$(wc -l <trace-amd64.txt)
differing=$(diff trace-amd64.txt trace-arm64.txt | grep -c "^<")
echo "test-arm64: digits: $sequences sequences, $lines commands, $differing differing lines"
diff trace-amd64.txt trace-arm64.txt | head -n 20
(( tests == 0 && differing == 0 && lines == sequences * commands ))'
started=$(date +%s)
debian_root_run "$root" "$steps" "$clone" "$sequences" "$commands" 2>&1 | tee "$work/out/run.log"
rc=${PIPESTATUS[0]}
echo "test-arm64: run took $(( $(date +%s) - started )) s"

cp "$root$clone"/{build-cross.log,ctest.log} "$work/out/" 2>/dev/null
gzip -c "$root$clone/trace-arm64.txt" >"$work/out/trace-arm64.txt.gz" 2>/dev/null
debian_root_remove "$root" "$keep" || rc=1
(( rc == 0 )) && echo "test-arm64: arm64 PASSED (logs in build-arm64/out)" ||
  echo "test-arm64: arm64 FAILED (logs in build-arm64/out)"
exit "$rc"
