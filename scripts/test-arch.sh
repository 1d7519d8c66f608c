#!/usr/bin/env bash
# The other-architectures lane: builds one fresh multiarch Debian system (amd64 and the
# architectures asked for) in build-arch/root with mmdebstrap, and there, from this
# repository's current commit, for each architecture:
#
#   - cross-builds the program with its unit tests (Debian's crossbuild-essential-ARCH and
#     the :ARCH development packages, installed in that system only): the whole program
#     for the architectures in NUMEON_ARCH_WHOLE_PROGRAM (arm64 unless set), the core
#     alone (NUMEON_CORE_ONLY: no Qt) for the rest;
#   - checks that the Debian package's build dependencies are met: for its cross build
#     (profiles cross, nocheck), and for a build on the architecture itself, at least
#     under the nodoc profile (the help compiler is not built everywhere);
#   - runs the unit tests under qemu-user (CMake's CMAKE_CROSSCOMPILING_EMULATOR; no
#     binfmt_misc registration, so nothing changes on this machine);
#   - runs the same random command sequences through the core built for amd64 and, under
#     qemu, for the architecture (tests/digits/digits_trace.cpp), and compares every line:
#     what the user sees after each command must be the same.
#
#   sudo scripts/test-arch.sh ARCH...          e.g. arm64 s390x armhf (CI runs this)
#   sudo scripts/test-arch.sh ARCH... --keep   leaves build-arch/root for a look inside
#
# ARCH is any architecture Debian 12 ships (arm64 armel armhf i386 mips64el mipsel
# ppc64el s390x) or riscv64, which Debian 13 ships: a list with riscv64 is built in a
# Debian 13 system (which no longer has the mips ones). Logs and traces go to
# build-arch/out. Never installs foreign packages on this machine: on Debian they would
# have to match the versions of the amd64 ones and apt would upgrade much of the system.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

die() { echo "test-arch: $*" >&2; exit 1; }
usage() { echo "usage: $0 ARCH... [--keep]" >&2; exit 2; }

# qemu-user's name for each architecture's processor (qemu-NAME-static).
declare -A qemu_cpu=(
  [arm64]=aarch64 [armel]=arm [armhf]=arm [i386]=i386 [mips64el]=mips64el
  [mipsel]=mipsel [ppc64el]=ppc64le [riscv64]=riscv64 [s390x]=s390x
)

keep=${NUMEON_ARCH_KEEP:-0}
archs=()
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    -*) usage ;;
    *) [[ -n ${qemu_cpu[$arg]:-} ]] || die "unknown architecture '$arg' (one of: ${!qemu_cpu[*]})"
       archs+=("$arg") ;;
  esac
done
(( ${#archs[@]} )) || usage
(( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0 $*"

read -r -a whole_program <<<"${NUMEON_ARCH_WHOLE_PROGRAM:-arm64}"
builds_whole() { [[ " ${whole_program[*]} " == *" $1 "* ]]; }

suite=bookworm release="Debian 12"
if [[ " ${archs[*]} " == *" riscv64 "* ]]; then
  suite=trixie release="Debian 13"
fi

NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"

source scripts/lib/debian-root.sh
debian_archive || die "cannot tell the Debian archive"

# Random command sequences compared between the architectures, and commands in each.
sequences=${NUMEON_ARCH_SEQUENCES:-5000}
commands=${NUMEON_ARCH_COMMANDS:-200}

work=$repo/build-arch
root=$work/root
rm -rf "$work/out"
mkdir -p "$work/out"
started=$(date +%s)
# Host tools for amd64 (the native build of the trace, the help compiler, Qt's moc),
# qemu, and per architecture its cross compiler and libraries.
packages=(g++ cmake make pkg-config dpkg-dev libmpfr-dev libgtest-dev qemu-user-static)
for arch in "${archs[@]}"; do
  packages+=("crossbuild-essential-$arch" "libmpfr-dev:$arch" "libgmp-dev:$arch" "libgtest-dev:$arch")
  builds_whole "$arch" && packages+=(build-essential fp-utils qt6-base-dev debhelper "qt6-base-dev:$arch" "libx11-dev:$arch")
done
include=$(IFS=,; echo "${packages[*]}")
all_archs=$(IFS=,; echo "amd64,${archs[*]}")
debian_root_release_only=1 debian_root_create "$suite" "$root" "$work/out/mmdebstrap.log" --architectures="$all_archs" \
  --include="$include" --aptopt='APT::Install-Recommends "false"' --dpkgopt=force-unsafe-io \
  --skip=cleanup/apt/lists ||
  die "cannot make the $release $all_archs system (log: build-arch/out/mmdebstrap.log)"
echo "test-arch: $release $all_archs system ready in $(( $(date +%s) - started )) s"

clone=/srv/numeon
mkdir -p "$root$clone"
git archive HEAD | tar -x -C "$root$clone" || die "cannot copy commit $(git rev-parse --short HEAD)"
echo "test-arch: copied commit $(git rev-parse --short HEAD)"

# One architecture, in the clone: cross build, package check, unit tests, digits.
# shellcheck disable=SC2016  # expanded inside
steps='cd "$1"
sequences=$2 commands=$3 native_trace=$4 arch=$5 qemu=$6 whole=$7
timed() { local started=$SECONDS; "$@"; local rc=$?; echo "test-arch: $arch: $* exit $rc in $(( SECONDS - started )) s"; return $rc; }
export NUMEON_CROSS_GNU_TYPE=$(dpkg-architecture -a"$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)
export NUMEON_CROSS_MULTIARCH=$(dpkg-architecture -a"$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
export NUMEON_CROSS_CPU=$qemu NUMEON_CROSS_QEMU=qemu-$qemu-static
dir=build-$arch
if (( whole )); then scope=(-DNUMEON_WERROR=ON) targets=(numeon unit_tests digits_trace)
else scope=(-DNUMEON_WERROR=ON -DNUMEON_CORE_ONLY=ON) targets=(unit_tests digits_trace); fi
build() {
  cmake -S . -B "$dir" -DCMAKE_TOOLCHAIN_FILE=$PWD/scripts/lib/cross-toolchain.cmake "${scope[@]}" >"$dir.log" 2>&1 &&
    cmake --build "$dir" -j2 --target "${targets[@]}" >>"$dir.log" 2>&1
}
timed build || { tail -n 40 "$dir.log"; exit 1; }
file "$dir/tests/digits_trace"
# The Debian package builds for the architecture. Its cross build (profiles cross,
# nocheck) lacks nothing: dpkg-checkbuilddeps where the whole program was built, which
# checks what is installed; apt'"'"'s resolver for the core-only ones. A build on the
# architecture itself (apt resolving for it alone, from an empty system) must find its
# build dependencies at least under the nodoc profile, which does without the help
# compiler where that is not built.
if (( whole )); then
  dpkg-checkbuilddeps -a"$arch" -Pcross,nocheck
else
  apt-get --simulate -qq build-dep -a"$arch" -Pcross,nocheck ./ >/dev/null
fi
cross=$?
native_build_deps() {
  : >/tmp/empty-status
  apt-get --simulate -qq -o Dir::State::status=/tmp/empty-status -o APT::Architecture="$arch" \
    -o APT::Architectures::="$arch" build-dep -P"$1" ./ >/dev/null 2>&1
}
native_build_deps nocheck && native="met" || native="met only under nodoc"
native_build_deps nodoc,nocheck || native="NOT met, not even under nodoc"
echo "test-arch: $arch: build dependencies of the package: cross build $( ((cross == 0)) && echo met || echo NOT met), native build $native"
[[ $native != NOT* ]]
builddeps=$(( cross || $? ))
# Unit tests only: the window and end-to-end tests need a display and take the emulator
# far longer; the unit tests all take seconds under qemu, so none is left out.
timed ctest --test-dir "$dir" -L unit -j2 --output-on-failure --timeout 900 >"ctest-$arch.log" 2>&1
tests=$?
tail -n 5 "ctest-$arch.log"
timed sh -c "$NUMEON_CROSS_QEMU $dir/tests/digits_trace $sequences $commands >trace-$arch.txt"
lines=$(wc -l <"trace-$arch.txt")
differing=$(diff "$native_trace" "trace-$arch.txt" | grep -c "^<")
echo "test-arch: $arch: digits: $sequences sequences, $lines commands, $differing lines differ from amd64"
diff "$native_trace" "trace-$arch.txt" | head -n 20
(( tests == 0 && builddeps == 0 && differing == 0 && lines == sequences * commands ))'

# The reference: the core built for amd64, its trace written once.
# shellcheck disable=SC2016  # expanded inside
native='cd "$1"
cmake -S . -B build-amd64 -DNUMEON_CORE_ONLY=ON >build-amd64.log 2>&1 &&
  cmake --build build-amd64 -j2 --target digits_trace >>build-amd64.log 2>&1 || { tail -n 40 build-amd64.log; exit 1; }
build-amd64/tests/digits_trace "$2" "$3" >trace-amd64.txt'

rc=0
lane_started=$(date +%s)
debian_root_run "$root" "$native" "$clone" "$sequences" "$commands" 2>&1 | tee "$work/out/amd64.log"
(( PIPESTATUS[0] == 0 )) || die "the amd64 reference trace failed (log: build-arch/out/amd64.log)"
echo "test-arch: amd64 reference: $(wc -l <"$root$clone/trace-amd64.txt") lines in $(( $(date +%s) - lane_started )) s"
results=()
for arch in "${archs[@]}"; do
  lane_started=$(date +%s)
  whole=0
  builds_whole "$arch" && whole=1
  debian_root_run "$root" "$steps" "$clone" "$sequences" "$commands" trace-amd64.txt \
    "$arch" "${qemu_cpu[$arch]}" "$whole" 2>&1 | tee "$work/out/$arch.log"
  arch_rc=${PIPESTATUS[0]}
  (( arch_rc == 0 )) && outcome=passed || { outcome=FAILED; rc=1; }
  results+=("$arch $outcome in $(( $(date +%s) - lane_started )) s")
  cp "$root$clone/build-$arch.log" "$root$clone/ctest-$arch.log" "$work/out/" 2>/dev/null
  gzip -c "$root$clone/trace-$arch.txt" >"$work/out/trace-$arch.txt.gz" 2>/dev/null
done

# --- numeon:ARCH from a release's apt repository (scripts/release.sh), when asked ----------------
# NUMEON_ARCH_RELEASE=OUTDIR: for each ARCH the release has, apt installs numeon:ARCH from
# OUTDIR/apt, served on 127.0.0.1, in this system, and its program starts under qemu on
# Xvfb (scripts/lib/release-test.sh).
# CI sets it to the release its release step made (scripts/test-release.sh).
if [[ -n ${NUMEON_ARCH_RELEASE:-} ]]; then
  source scripts/lib/release-test.sh
  for arch in "${archs[@]}"; do
    [[ -f $NUMEON_ARCH_RELEASE/apt/dists/stable/main/binary-$arch/Packages ]] || continue  # not released
    lane_started=$(date +%s)
    release_test_foreign "$root" "$NUMEON_ARCH_RELEASE" "$arch" "${qemu_cpu[$arch]}" 2>&1 | tee "$work/out/release-$arch.log"
    (( PIPESTATUS[0] == 0 )) && outcome=passed || { outcome=FAILED; rc=1; }
    results+=("numeon:$arch from the apt repository $outcome in $(( $(date +%s) - lane_started )) s")
  done
fi
# --------------------------------------------------------------------------------------------

debian_root_remove "$root" "$keep" || rc=1
printf 'test-arch: %s\n' "${results[@]}"
echo "test-arch: $(( $(date +%s) - started )) s in all (logs in build-arch/out)"
exit "$rc"
