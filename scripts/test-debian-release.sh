#!/usr/bin/env bash
# Runs the project's checks on another Debian release: builds a minimal system of the
# suite in build-debian-SUITE/root with mmdebstrap, clones this repository's current
# commit into it and runs there, as root, with no DISPLAY and stdin from /dev/null:
#
#   trixie (Debian 13)
#     scripts/build-deb.sh             on the bare system: installs only the Build-Depends,
#                                      builds the package, then installs the test tools and
#                                      checks it (lintian of Debian 13 included); without
#                                      its unit tests (nocheck), which ./test.sh builds and
#                                      runs right after in the same system
#     scripts/check-reproducible.sh    builds it again under other conditions; the same bytes?
#     ./test.sh                        every test of build/ and the fuzzers, after the bootstrap
#                                      has installed the rest; not the sanitized run
#                                      (NUMEON_SKIP_SANITIZED), which Debian 12 runs: CI's time
#                                      is short; with GNOME Shell installed
#                                      (NUMEON_WITH_GNOME), so that the screen-reader
#                                      tests run under GNOME on Wayland too
#     scripts/run-autopkgtest.sh --here  the installed-package tests, through autopkgtest
#   sid (Debian unstable)
#     scripts/bootstrap.sh             the packages; when unstable cannot be installed
#                                      today, the run is reported skipped, with apt's reason
#     ./test.sh                        the build with warnings as errors and every test of
#                                      build/, and of the sanitized run only the end-to-end
#                                      scenarios, with only the program and their helpers
#                                      built (NUMEON_SANITIZED_E2E_ONLY); not the fuzzers
#                                      (NUMEON_SKIP_FUZZERS), which run on Debian 12 and 13:
#                                      CI's time is short
#
#   sudo scripts/test-debian-release.sh trixie|sid          (CI runs it from .ci/run, as root)
#   sudo scripts/test-debian-release.sh trixie|sid --keep   leaves the system for a look inside
#                                                     (or NUMEON_DEBIAN_KEEP=1)
#
# Exit status 0 passed, 1 failed, 77 skipped (unstable could not be set up; the reason
# is printed). The mirror is the one this machine's own apt sources name, read at run
# time. Everything runs inside a private mount and PID namespace (unshare): the mounts
# under the root and every process started there end with it. The package (trixie) and
# the logs are copied to build-debian-SUITE/out.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

readonly SKIPPED=77
usage() { echo "usage: $0 trixie|sid [--keep]" >&2; exit 2; }
suite=${1:-}
keep=${NUMEON_DEBIAN_KEEP:-0}
case "${2:-}" in
  "") ;;
  --keep) keep=1 ;;
  *) usage ;;
esac

# What each suite runs. Unstable's Release file is valid for a week only, and this
# machine's clock can be past it; the archive's signature is still checked.
create_options=(--include=ca-certificates,git,sudo --dpkgopt=force-unsafe-io)
# shellcheck disable=SC2016  # expanded inside
case $suite in
  trixie)
    name="Debian 13"
    may_skip=0
    steps='DEB_BUILD_OPTIONS=nocheck timed scripts/build-deb.sh; package=$?
timed scripts/check-reproducible.sh; reproducible=$?
NUMEON_WITH_GNOME=1 NUMEON_SKIP_SANITIZED=1 timed ./test.sh; tests=$?
timed scripts/run-autopkgtest.sh --here; autopkgtest=$?
(( package == 0 && reproducible == 0 && tests == 0 && autopkgtest == 0 ))'
    ;;
  sid)
    name="Debian unstable"
    may_skip=1
    create_options+=(--aptopt='Acquire::Check-Valid-Until "false"')
    steps='export NUMEON_SKIP_PACKAGE_TOOLS=1
timed scripts/bootstrap.sh || exit '$SKIPPED'
NUMEON_SANITIZED_E2E_ONLY=1 NUMEON_SKIP_FUZZERS=1 timed ./test.sh'
    ;;
  *) usage ;;
esac

say() { echo "test-debian-release: $name: $*"; }
die() { say "$*" >&2; exit 1; }
# Unstable that cannot be set up today is reported, not failed; anything else fails.
cannot_set_up() {
  if (( may_skip )); then
    say "SKIPPED: $*"
    exit $SKIPPED
  fi
  die "$*"
}
(( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0 $suite"

NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"

source scripts/lib/debian-root.sh
debian_archive || die "cannot tell the Debian archive"
[[ $suite == sid ]] && debian_security=''  # unstable has no security suite
say "archive $debian_mirror${debian_security:+, security $debian_security}"

# --- the system ----------------------------------------------------------------------
work=$repo/build-debian-$suite
root=$work/root
rm -rf "$work/out"
mkdir -p "$work/out"
started=$(date +%s)
debian_root_create "$suite" "$root" "$work/out/mmdebstrap.log" "${create_options[@]}" ||
  cannot_set_up "cannot make the system (log: build-debian-$suite/out/mmdebstrap.log)"
say "system ready in $(( $(date +%s) - started )) s"
# Under /srv rather than root's home (mode 700): tests that run a program as an
# unprivileged user (the Wayland compositor's) must be able to reach the build.
clone=/srv/numeon
if ! git clone --quiet --no-checkout "$repo" "$root$clone" ||
   ! git -C "$root$clone" checkout --quiet --detach "$(git rev-parse HEAD)"; then
  die "cannot clone $repo"
fi
say "cloned commit $(git rev-parse --short HEAD)"

# --- the run, in a private mount and PID namespace -----------------------------------------
# shellcheck disable=SC2016  # expanded inside
prologue='cd "$1"
timed() { local started=$SECONDS; "$@"; local rc=$?; echo "test-debian-release: $* exit $rc in $(( SECONDS - started )) s"; return $rc; }
'
started=$(date +%s)
debian_root_run "$root" "$prologue$steps" "$clone" 2>&1 | tee "$work/out/run.log"
rc=${PIPESTATUS[0]}
say "run took $(( $(date +%s) - started )) s"

cp "$root$clone"/build-deb/*.{deb,changes,buildinfo,log} "$work/out/" 2>/dev/null
cp "$root$clone"/build-repro/build.log "$work/out/reproducible-build.log" 2>/dev/null
cp "$root$clone"/build-autopkgtest/autopkgtest.log "$root$clone"/build-autopkgtest/summary "$work/out/" 2>/dev/null
debian_root_remove "$root" "$keep" || rc=1
if (( rc == SKIPPED && may_skip )); then
  cannot_set_up "its packages could not be installed (apt's output above, log in build-debian-$suite/out/run.log)"
fi
(( rc == 0 )) && say "PASSED (logs in build-debian-$suite/out)" || say "FAILED (logs in build-debian-$suite/out)"
(( rc == 0 )) || exit 1
