#!/usr/bin/env bash
# Runs the project's checks on Debian 13 (trixie): builds a minimal Debian 13 system in
# build-debian13/root with mmdebstrap, clones this repository's current commit into it
# and runs there, as root, with no DISPLAY and stdin from /dev/null:
#
#   scripts/build-deb.sh   on the bare system: installs only the Build-Depends, builds the
#                          package, then installs the test tools and checks it (lintian
#                          of Debian 13 included)
#   ./test.sh              every test, after the bootstrap has installed the rest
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

# --- the mirror from this machine's apt sources -------------------------------------------
# Prints "URI SUITE" for every binary (deb) source, deb822 files and one-line files alike.
apt_sources() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    awk '
      function flush() { if (types ~ /(^| )deb( |$)/) for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print u[i], s[j]; types = ""; nu = ns = 0 }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      tolower($1) == "types:"  { types = ""; for (i = 2; i <= NF; i++) types = types " " $i; types = types " " }
      tolower($1) == "uris:"   { for (i = 2; i <= NF; i++) u[++nu] = $i }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) s[++ns] = $i }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    # deb [options] URI SUITE COMPONENTS...
    sed -n 's/^[[:space:]]*deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]\+\)[[:space:]]\+\([^[:space:]]\+\).*/\2 \3/p' "$f"
  done
}
# The main archive is the source of a plain release suite, the security archive the
# source of a "-security" one; a URI is taken as it stands, with no host assumed.
mirror='' security=''
while read -r uri suite; do
  case $suite in
    *-security | */updates) [[ -n $security ]] || security=$uri ;;
    *-*) ;;
    *) [[ -n $mirror ]] || mirror=$uri ;;
  esac
done < <(apt_sources)
[[ -n $mirror ]] || die "no Debian archive found in /etc/apt/sources.list.d/*.sources or /etc/apt/sources.list"
sources=("deb $mirror trixie main" "deb $mirror trixie-updates main")
[[ -n $security ]] && sources+=("deb $security trixie-security main")
echo "test-debian13: archive $mirror${security:+, security $security}"

# --- the system ----------------------------------------------------------------------
work=$repo/build-debian13
root=$work/root
if grep -qF " $root" /proc/mounts; then
  die "something is still mounted under $root; unmount it first"
fi
rm -rf "$work"
mkdir -p "$work/out"
started=$(date +%s)
mmdebstrap --quiet --variant=minbase --include=ca-certificates,git,sudo \
  trixie "$root" "${sources[@]}" >"$work/out/mmdebstrap.log" 2>&1 ||
  die "mmdebstrap failed:"$'\n'"$(tail -n 40 "$work/out/mmdebstrap.log")"
echo "test-debian13: Debian 13 system ready in $(( $(date +%s) - started )) s"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Under /srv rather than root's home (mode 700): tests that run a program as an
# unprivileged user (the Wayland compositor's) must be able to reach the build.
clone=/srv/numeon
if ! git clone --quiet --no-checkout "$repo" "$root$clone" ||
   ! git -C "$root$clone" checkout --quiet --detach "$(git rev-parse HEAD)"; then
  die "cannot clone $repo"
fi
echo "test-debian13: cloned commit $(git rev-parse --short HEAD)"

# --- the run, in a private mount and PID namespace -----------------------------------------
# /proc of the new PID namespace, /sys, /dev with a devpts instance of its own, and a
# fresh /dev/shm: what Xvfb, a Wayland compositor run as another user and the tests need.
inner='
set -e
root=$1 clone=$2
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --bind /dev "$root/dev"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
chmod 1777 "$root/tmp"
exec chroot "$root" env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  bash -c "cd $clone && scripts/build-deb.sh; package=\$?; ./test.sh; tests=\$?; \
           echo \"test-debian13: package build and check exit \$package, test.sh exit \$tests\"; \
           (( package == 0 && tests == 0 ))"
'
started=$(date +%s)
unshare --mount --propagation private --pid --fork bash -c "$inner" inner "$root" "$clone" </dev/null 2>&1 |
  tee "$work/out/run.log"
rc=${PIPESTATUS[0]}
echo "test-debian13: run took $(( $(date +%s) - started )) s"

cp "$root$clone"/build-deb/*.{deb,changes,buildinfo,log} "$work/out/" 2>/dev/null
if grep -qF " $root" /proc/mounts; then
  echo "test-debian13: mounts are left under $root:" >&2
  grep -F " $root" /proc/mounts >&2
  rc=1
elif (( ! keep )); then
  rm -rf "$root"
fi
(( rc == 0 )) && echo "test-debian13: Debian 13 PASSED (package and logs in build-debian13/out)" ||
  echo "test-debian13: Debian 13 FAILED (logs in build-debian13/out)"
exit "$rc"
