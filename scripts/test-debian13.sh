#!/usr/bin/env bash
# Runs the project's checks on Debian 13 (trixie): builds a minimal Debian 13 system in
# build-debian13/root with mmdebstrap, clones this repository's current commit into it
# and runs there, as root, with no DISPLAY and stdin from /dev/null:
#
#   scripts/build-deb.sh             on the bare system: installs only the Build-Depends,
#                                    builds the package, then installs the test tools and
#                                    checks it (lintian of Debian 13 included)
#   scripts/check-reproducible.sh    builds it again under other conditions; the same bytes?
#   ./test.sh                        every test, after the bootstrap has installed the rest
#   scripts/run-autopkgtest.sh --here  the installed-package tests, through autopkgtest
#
#   sudo scripts/test-debian13.sh          (CI runs it from .ci/run, as root)
#   sudo scripts/test-debian13.sh --keep   leaves build-debian13/root for a look inside
#                                          (or NUMEON_DEBIAN13_KEEP=1, e.g. through .ci/run)
#
# The mirror is the one this machine's own apt sources name, read at run time from
# /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list. Everything runs inside a
# private mount and PID namespace (unshare): the mounts under the root and every process
# started there end with it. The package and the logs are copied to build-debian13/out.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

keep=${NUMEON_DEBIAN13_KEEP:-0}
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac
die() { echo "test-debian13: $*" >&2; exit 1; }
(( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0"

NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"

source scripts/lib/debian-root.sh
debian_archive || die "cannot tell the Debian archive"
echo "test-debian13: archive $debian_mirror${debian_security:+, security $debian_security}"

# --- the system ----------------------------------------------------------------------
work=$repo/build-debian13
root=$work/root
rm -rf "$work/out"
mkdir -p "$work/out"
started=$(date +%s)
# No fsync for every file dpkg writes: the system is thrown away.
debian_root_create trixie "$root" "$work/out/mmdebstrap.log" --include=ca-certificates,git,sudo \
  --dpkgopt=force-unsafe-io ||
  die "cannot make the Debian 13 system (log: build-debian13/out/mmdebstrap.log)"
echo "test-debian13: Debian 13 system ready in $(( $(date +%s) - started )) s"
# Under /srv rather than root's home (mode 700): tests that run a program as an
# unprivileged user (the Wayland compositor's) must be able to reach the build.
clone=/srv/numeon
if ! git clone --quiet --no-checkout "$repo" "$root$clone" ||
   ! git -C "$root$clone" checkout --quiet --detach "$(git rev-parse HEAD)"; then
  die "cannot clone $repo"
fi
echo "test-debian13: cloned commit $(git rev-parse --short HEAD)"

# --- the run, in a private mount and PID namespace -----------------------------------------
# The package is built on the bare system first, so that a Build-Depends missing from
# debian/control fails; then built again under other conditions and compared, every test
# run, and the installed-package tests run through autopkgtest (virt-null: this system is
# itself thrown away afterwards).
# shellcheck disable=SC2016  # expanded inside
steps='cd "$1"
timed() { local started=$SECONDS; "$@"; local rc=$?; echo "test-debian13: $* exit $rc in $(( SECONDS - started )) s"; return $rc; }
timed scripts/build-deb.sh; package=$?
timed scripts/check-reproducible.sh; reproducible=$?
timed ./test.sh; tests=$?
timed scripts/run-autopkgtest.sh --here; autopkgtest=$?
(( package == 0 && reproducible == 0 && tests == 0 && autopkgtest == 0 ))'
started=$(date +%s)
debian_root_run "$root" "$steps" "$clone" 2>&1 | tee "$work/out/run.log"
rc=${PIPESTATUS[0]}
echo "test-debian13: run took $(( $(date +%s) - started )) s"

cp "$root$clone"/build-deb/*.{deb,changes,buildinfo,log} "$work/out/" 2>/dev/null
cp "$root$clone"/build-repro/build.log "$work/out/reproducible-build.log" 2>/dev/null
cp "$root$clone"/build-autopkgtest/autopkgtest.log "$root$clone"/build-autopkgtest/summary "$work/out/" 2>/dev/null
debian_root_remove "$root" "$keep" || rc=1
(( rc == 0 )) && echo "test-debian13: Debian 13 PASSED (package and logs in build-debian13/out)" ||
  echo "test-debian13: Debian 13 FAILED (logs in build-debian13/out)"
exit "$rc"
