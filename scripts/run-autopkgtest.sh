#!/usr/bin/env bash
# Runs the installed-package tests (debian/tests) through autopkgtest against the package
# that scripts/build-deb.sh built in build-deb/: autopkgtest installs it with the tests'
# Depends through apt, then runs each test.
#
#   sudo scripts/run-autopkgtest.sh          in a fresh minimal system of this machine's
#                                            release, made for the run with mmdebstrap in
#                                            build-autopkgtest/root and deleted afterwards
#                                            (--keep leaves it); this machine stays as it is
#   scripts/run-autopkgtest.sh --here        on this very system, which it changes (the
#                                            package and the tests' Depends get installed):
#                                            only for a system that is itself thrown away,
#                                            like the Debian 13 one of scripts/test-debian-release.sh
#
# Either way the testbed is the system autopkgtest runs on (virtualisation server "null"),
# so no network but the Debian archive is needed. The fresh system also shows that the
# package's Depends are enough to run it. autopkgtest's log and summary are kept in
# build-autopkgtest/.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

here=0 keep=0
for arg in "$@"; do
  case $arg in
    --here) here=1 ;;
    --keep) keep=1 ;;
    *) echo "usage: $0 [--here | --keep]" >&2; exit 2 ;;
  esac
done
die() { echo "run-autopkgtest: $*" >&2; exit 1; }

version=$(dpkg-parsechangelog -S Version)
deb=build-deb/numeon_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || die "no $deb: build it first with scripts/build-deb.sh"

work=$repo/build-autopkgtest
root=$work/root
rm -rf "$work/stage" "$work/summary" "$work/autopkgtest.log"
mkdir -p "$work"

# What autopkgtest gets: the package, and a tree that holds only debian/tests, which it
# takes for a built source tree (nothing to build, and the tests' "Depends: numeon" is
# met by the package given).
stage_in() {
  mkdir -p "$1/src/debian"
  cp "$deb" "$1/"
  cp -r debian/tests "$1/src/debian/"
}
# shellcheck disable=SC2016  # expanded by the shell that runs it
run='cd "$1" && autopkgtest --summary-file=summary "./$2" ./src/ -- null'

started=$(date +%s)
if (( here )); then
  NUMEON_WITH_PACKAGE_CHECKS=1 ./scripts/bootstrap.sh || die "bootstrap failed"
  stage=$work/stage
  stage_in "$stage"
  echo "run-autopkgtest: autopkgtest on this system"
  bash -c "$run" run "$stage" "${deb##*/}" </dev/null >"$work/autopkgtest.log" 2>&1
  rc=$?
else
  (( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0, or --here on a throwaway system"
  NUMEON_WITH_CHROOT=1 ./scripts/bootstrap.sh || die "bootstrap failed"
  source scripts/lib/debian-root.sh
  debian_archive || die "cannot tell the Debian archive"
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [[ -n $suite ]] || die "cannot tell this machine's Debian release from /etc/os-release"
  # autopkgtest inside; the package lists kept for it; no fsync for every file dpkg
  # writes, since the system is thrown away.
  debian_root_create "$suite" "$root" "$work/mmdebstrap.log" \
    --include=autopkgtest --skip=cleanup/apt/lists --dpkgopt=force-unsafe-io ||
    die "cannot make the $suite system (log: build-autopkgtest/mmdebstrap.log)"
  echo "run-autopkgtest: fresh $suite system ready in $(( $(date +%s) - started )) s; autopkgtest in it"
  stage_in "$root/srv/autopkgtest"
  debian_root_run "$root" "$run" /srv/autopkgtest "${deb##*/}" >"$work/autopkgtest.log" 2>&1
  rc=$?
  cp "$root/srv/autopkgtest/summary" "$work/summary" 2>/dev/null
  debian_root_remove "$root" "$keep" || rc=1
fi
[[ -f $work/stage/summary ]] && cp "$work/stage/summary" "$work/summary"

echo "run-autopkgtest: autopkgtest exit $rc in $(( $(date +%s) - started )) s; summary:"
sed 's/^/  /' "$work/summary" 2>/dev/null || echo "  (none)"
if (( rc != 0 )); then
  tail -n 40 "$work/autopkgtest.log"
  die "autopkgtest failed (whole log: build-autopkgtest/autopkgtest.log)"
fi
