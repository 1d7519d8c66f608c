#!/usr/bin/env bash
# CI's release step: scripts/release.sh makes the release of the current commit, and its apt
# repository is tried as users meet it, in fresh Debian 12 and Debian 13 systems, served
# over HTTP on 127.0.0.1 only.
#
#   sudo scripts/test-release.sh [--keep]     (--keep leaves the systems and the work folder)
#
# 1. Two throw-away keys in build-release-test/: the one the releases are signed with, and
#    another one that apt must not trust.
# 2. The release before this one, first, as it happened: a scratch clone of this commit
#    whose debian/changelog says VERSION~previous, made by its own scripts/release.sh
#    (amd64 only, nocheck, no checks: only its version matters here). Meanwhile the fresh
#    Debian 12 and 13 systems are made (mmdebstrap, with autopkgtest).
# 3. NUMEON_SIGNING_KEY=<the key> scripts/release.sh build-release: the amd64 package built
#    with its tests and checked (build-deb/ holds it afterwards, for
#    scripts/check-reproducible.sh), the arm64 one cross-built and checked, the source
#    package, the signed repository. Meanwhile, in each system, the key and numeon.sources
#    go where the README says, and with the release before served: apt-get update
#    verifies it, and apt-get install numeon installs VERSION~previous (and with it every
#    package it needs, which takes most of the time).
# 4. In each system, the new repository served at the same address:
#      - apt-get update verifies it, with no warning, and apt offers numeon VERSION from it;
#      - apt-get upgrade brings VERSION; debian/tests/smoke: the program starts, computes;
#      - apt-get purge numeon leaves none of the package's files and nothing named numeon;
#      - apt-get install numeon installs VERSION; autopkgtest passes debian/tests on it;
#        in Debian 12 with the Recommends: the program runs as a native Wayland client
#        under a headless sway, Ctrl+F1 opens About and F1 hands the help to xdg-open; in
#        Debian 13 without them (--no-install-recommends, the ones installed before purged):
#        Ctrl+F1 opens About and F1 says that no program can open the help;
#        apt-get purge leaves nothing again;
#      - a changed byte in an index: apt-get update fails on the index's hash, and apt
#        offers nothing from the repository;
#      - the Release signed by the other key: apt-get update fails, naming that key as
#        unknown, and apt offers nothing.
#
# The arm64 package is installed with apt in the arm64 lane's system:
# NUMEON_ARCH_RELEASE=build-release scripts/test-arch.sh arm64 ...
# Logs: build-release/logs (the release), build-release-test/*.log (the rest).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
repo=$(pwd -P)

keep=0
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac
say() { echo "test-release: $*"; }
die() { echo "test-release: $*" >&2; exit 1; }
(( $(id -u) == 0 )) || die "needs root (mmdebstrap, chroot and mounts): sudo $0"

NUMEON_WITH_CHROOT=1 NUMEON_WITH_RELEASE=1 ./scripts/bootstrap.sh || die "bootstrap failed"
source scripts/lib/debian-root.sh
source scripts/lib/release-test.sh
debian_archive || die "cannot tell the Debian archive"

out=$repo/build-release
work=$repo/build-release-test
previous_out=$work/previous
suites=(bookworm trixie)
declare -A suite_name=([bookworm]="Debian 12" [trixie]="Debian 13")
# The second install in each system: with the package's Recommends (as apt installs by
# default) or without them (--no-install-recommends, also a common setting).
declare -A with_recommends=([bookworm]=1 [trixie]=0)
version=$(dpkg-parsechangelog -S Version)
previous_version=$version~previous
native=$(dpkg --print-architecture)

for suite in "${suites[@]}"; do
  grep -qF " $work/$suite/root" /proc/mounts && die "something is still mounted under $work/$suite/root"
done
rm -rf "$work"
mkdir -p "$work"
started=$(date +%s)
phase_started=$started
times=()
phase() { times+=("$1: $(( $(date +%s) - phase_started )) s"); say "$1 in $(( $(date +%s) - phase_started )) s"; phase_started=$(date +%s); }

pids=() servers=()
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  for home in "$work/gnupg" "$work/gnupg-other"; do
    [[ -d $home ]] && gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null
  done
  for suite in "${suites[@]}"; do
    [[ -d $work/$suite/root ]] && { debian_root_remove "$work/$suite/root" "$keep" || say "$work/$suite/root is left as it is"; }
  done
  (( keep )) || rm -rf "$work/gnupg" "$work/gnupg-other" "$work/previous-src" "$work/tampered" "$work/other-key"
}
trap cleanup EXIT

# --- 1. the keys --------------------------------------------------------------------------
make_key() {  # HOME USER-ID
  mkdir -m 700 "$1"
  GNUPGHOME=$1 gpg --batch --quiet --passphrase '' --quick-gen-key "$2" ed25519 sign 1d 2>>"$work/keys.log" &&
    GNUPGHOME=$1 gpg --batch --with-colons --list-secret-keys 2>>"$work/keys.log" | awk -F: '$1 == "fpr" { print $10; exit }'
}
fpr=$(make_key "$work/gnupg" "Numeon CI throw-away archive key <numeon@example.org>") && [[ -n $fpr ]] || die "cannot make the CI key"
other_fpr=$(make_key "$work/gnupg-other" "Numeon CI other key, never trusted <numeon@example.org>") && [[ -n $other_fpr ]] ||
  die "cannot make the other key"
say "the release is signed with the throw-away key $fpr; the other key is $other_fpr"

# --- 2. the release before, and the fresh systems meanwhile ----------------------------------
make_system() {  # SUITE
  debian_root_create "$1" "$work/$1/root" "$work/$1/mmdebstrap.log" --include=autopkgtest \
    --skip=cleanup/apt/lists --dpkgopt=force-unsafe-io || return 1
  mkdir -p "$work/$1/root/srv/release-test/src/debian"
  cp -r debian/tests "$work/$1/root/srv/release-test/src/debian/"
  cp scripts/lib/installed-help-keys.sh scripts/lib/installed-wayland.sh tests/e2e/wayland/headless_sway.sh \
    "$work/$1/root/srv/release-test/"
}
declare -A system_pid
for suite in "${suites[@]}"; do
  mkdir -p "$work/$suite/site"
  make_system "$suite" >"$work/$suite.system.log" 2>&1 &
  system_pid[$suite]=$!
  pids+=("$!")
done

# The same commit with the version lowered, committed in the clone: release.sh releases
# a commit.
git clone --quiet --no-checkout "$repo" "$work/previous-src" &&
  git -C "$work/previous-src" checkout --quiet --detach "$(git rev-parse HEAD)" ||
  die "cannot clone $repo"
sed -i "1s/^\\([a-z0-9.+-]*\\) ([^)]*)/\\1 ($previous_version)/" "$work/previous-src/debian/changelog"
[[ $(dpkg-parsechangelog -l "$work/previous-src/debian/changelog" -S Version) == "$previous_version" ]] &&
  dpkg --compare-versions "$previous_version" lt "$version" || die "cannot lower the version of the scratch clone"
git -C "$work/previous-src" -c user.name=CI -c user.email=ci@numeon.invalid commit --quiet -am "Release $previous_version" ||
  die "cannot commit in the scratch clone"
(cd "$work/previous-src" && GNUPGHOME=$work/gnupg NUMEON_SIGNING_KEY=$fpr NUMEON_RELEASE_ARCHS=$native \
  DEB_BUILD_OPTIONS=nocheck scripts/release.sh "$previous_out" --no-check) >"$work/previous.log" 2>&1 ||
  { tail -n 40 "$work/previous.log"; die "the release before failed (log: $work/previous.log)"; }
phase "the release before, $previous_version (log: build-release-test/previous.log)"
for suite in "${suites[@]}"; do
  wait "${system_pid[$suite]}" || { cat "$work/$suite.system.log"; die "cannot make the ${suite_name[$suite]} system"; }
done
pids=()
phase "waiting for the fresh systems"

# One server per system for the whole run: a user's sources file keeps its address.
declare -A url
for suite in "${suites[@]}"; do
  release_serve "$work/$suite/site" || die "cannot serve $work/$suite/site"
  servers+=("$release_server_pid")
  url[$suite]=$release_url_base/apt
done

# --- the checks in a system -----------------------------------------------------------------
# shellcheck disable=SC2016  # the scripts run inside the systems
install_script='export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q numeon || exit 1
installed=$(dpkg-query -W -f="\${Version}" numeon)
[[ $installed == "$1" ]] || { echo "FAIL: numeon $installed is installed"; exit 1; }'
# The same without the Recommends; those that the first install brought are purged first.
# shellcheck disable=SC2016
install_bare_script='export DEBIAN_FRONTEND=noninteractive
recommended=$(apt-cache show --no-all-versions numeon | sed -n "s/^Recommends: //p" | tr -d " " | tr "," " ")
[[ -n $recommended ]] || { echo "FAIL: numeon recommends nothing"; exit 1; }
apt-get purge -y -q $recommended || exit 1
apt-get install -y -q --no-install-recommends numeon || exit 1
installed=$(dpkg-query -W -f="\${Version}" numeon)
[[ $installed == "$1" ]] || { echo "FAIL: numeon $installed is installed"; exit 1; }
for pkg in $recommended; do
  [[ $(dpkg-query -W -f="\${db:Status-Abbrev}" "$pkg" 2>/dev/null) == ii* ]] && { echo "FAIL: $pkg is installed"; exit 1; }
done
echo "numeon $installed without its Recommends ($recommended)"'
# shellcheck disable=SC2016
autopkgtest_script='cd /srv/release-test && autopkgtest --summary-file=summary ./src/ -- null; rc=$?
cat summary; exit $rc'
# The package's files (dpkg -L) before the purge; after it, any of them still there is left
# behind, but for a folder that is not empty or that another package owns. And nothing
# named after it anywhere outside apt's own lists, cache and sources.
# shellcheck disable=SC2016
purge_script='export DEBIAN_FRONTEND=noninteractive
dpkg -L numeon >/tmp/numeon.files || exit 1
apt-get purge -y -q numeon || exit 1
status=$(dpkg-query -W -f="\${db:Status-Abbrev}" numeon 2>/dev/null)
[[ -z $status || $status == "un " || $status == "pn " ]] || { echo "FAIL: dpkg still knows numeon: $status"; exit 1; }
left=$(while read -r path; do
  [[ -e $path || -L $path ]] || continue
  # A folder stays when something else is in it, or another package has it too.
  [[ -d $path && ! -L $path ]] && { [[ -n $(ls -A "$path") ]] || dpkg-query -S "$path" >/dev/null 2>&1; } && continue
  echo "$path"
done </tmp/numeon.files)
named=$(find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path /srv -o -path /etc/apt \
  -o -path /var/lib/apt/lists -o -path /var/cache/apt -o -path /var/log \) -prune -o -iname "*numeon*" -print)
rm -f /tmp/numeon.files
[[ -z $left$named ]] || { echo "FAIL: left behind:"; printf "%s\n" $left $named; exit 1; }
echo "purge: nothing of numeon is left"'
# apt-get update must fail on the repository, with MESSAGE (an extended regular expression),
# and then apt must offer nothing from it: its lists are removed first, so that nothing
# that apt kept from an earlier update can stand in.
# shellcheck disable=SC2016
refused_script='rm -f /var/lib/apt/lists/127.0.0.1:* /var/lib/apt/lists/partial/127.0.0.1:*
out=$(apt-get update 2>&1); rc=$?
printf "%s\n" "$out"
(( rc != 0 )) || { echo "FAIL: apt-get update accepted it"; exit 1; }
grep -qE "$1" <<<"$out" || { echo "FAIL: apt-get update failed, but not with /$1/"; exit 1; }
offered=$(apt-cache madison numeon)
[[ -z $offered ]] || { echo "FAIL: apt still offers: $offered"; exit 1; }'
# shellcheck disable=SC2016
upgrade_script='export DEBIAN_FRONTEND=noninteractive
apt-get upgrade -y -q || exit 1
installed=$(dpkg-query -W -f="\${Version}" numeon)
[[ $installed == "$1" ]] || { echo "FAIL: after apt-get upgrade numeon $installed is installed"; exit 1; }'
# shellcheck disable=SC2016
smoke_script='DEBIAN_FRONTEND=noninteractive apt-get install -y -q xvfb xdotool xclip >/dev/null || exit 1
bash /srv/release-test/src/debian/tests/smoke'
help_keys_script='bash /srv/release-test/installed-help-keys.sh "$1" "$2"'
wayland_script='bash /srv/release-test/installed-wayland.sh "$1"'

# check SUITE WHAT SCRIPT [ARGS...]: one check in the suite's system, its output in the
# suite's log; stops the suite's run at the first failure.
check() {
  local suite=$1 what=$2 script=$3 started=$SECONDS rc log=$work/$1.log
  shift 3
  echo "=== $what" >>"$log"
  local from
  from=$(wc -l <"$log")
  debian_root_run "$work/$suite/root" "$script" "$@" >>"$log" 2>&1
  rc=$?
  if (( rc == 0 )); then
    say "${suite_name[$suite]}: $what: passed ($(( SECONDS - started )) s)"
  else
    say "${suite_name[$suite]}: $what: FAILED (exit $rc); the end of its output:"
    tail -n +"$(( from + 1 ))" "$log" | tail -n 30 | sed 's/^/    /'
  fi
  return $rc
}

previous_release() {  # SUITE
  local suite=$1
  release_show "$work/$suite/site" "$previous_out/apt"
  release_add_source "$work/$suite/root" "$previous_out" "${url[$suite]}" || return 1
  check "$suite" "apt-get update verifies the release before" "$release_update_ok" &&
    check "$suite" "apt offers numeon $previous_version from it" "$release_offered" "$previous_version" "${url[$suite]}" &&
    check "$suite" "apt-get install numeon installs $previous_version" "$install_script" "$previous_version"
}

# The install after the purge, with or without the Recommends; then what the installed
# program does on Wayland and with F1 and Ctrl+F1 in that case.
reinstall() {  # SUITE
  local suite=$1
  if (( with_recommends[$suite] )); then
    check "$suite" "apt-get install numeon installs $version" "$install_script" "$version" &&
      check "$suite" "debian/tests pass on it (autopkgtest)" "$autopkgtest_script" &&
      check "$suite" "with Recommends, it runs as a native Wayland client under sway" "$wayland_script" "$version" &&
      check "$suite" "with Recommends, Ctrl+F1 opens About and F1 the help" "$help_keys_script" launcher "$version"
  else
    check "$suite" "apt-get install --no-install-recommends numeon installs $version" "$install_bare_script" "$version" &&
      check "$suite" "debian/tests pass on it (autopkgtest)" "$autopkgtest_script" &&
      check "$suite" "without Recommends, Ctrl+F1 opens About and F1 says what to install" "$help_keys_script" no-launcher "$version"
  fi
}

new_release() {  # SUITE
  local suite=$1 site=$work/$1/site
  release_show "$site" "$out/apt"
  check "$suite" "apt-get update verifies the new release" "$release_update_ok" &&
    check "$suite" "apt offers numeon $version from it" "$release_offered" "$version" "${url[$suite]}" &&
    check "$suite" "apt-get upgrade brings $version" "$upgrade_script" "$version" &&
    check "$suite" "the upgraded program starts and computes (debian/tests/smoke)" "$smoke_script" &&
    check "$suite" "apt-get purge numeon leaves nothing of it" "$purge_script" &&
    reinstall "$suite" &&
    check "$suite" "apt-get purge numeon leaves nothing of it, again" "$purge_script" || return 1
  release_show "$site" "$work/tampered"
  check "$suite" "apt-get update refuses a changed byte in an index" "$refused_script" \
    'Hash Sum mismatch|File has unexpected size' || return 1
  release_show "$site" "$work/other-key"
  # Debian 12's gpgv says NO_PUBKEY and the key's long id, Debian 13's sqv "Missing key" and
  # its fingerprint.
  check "$suite" "apt-get update refuses the Release signed by another key" "$refused_script" \
    "(NO_PUBKEY ${other_fpr: -16}|Missing key $other_fpr)" || return 1
  release_show "$site" "$out/apt"
  check "$suite" "apt-get update verifies the new release again" "$release_update_ok"
}

# in_systems FUNCTION: FUNCTION SUITE in every system still in the run, all at once, each
# in the background with its report in build-release-test/SUITE.checks.
declare -A check_pid
active=("${suites[@]}")
in_systems() {
  for suite in "${active[@]}"; do
    "$1" "$suite" >"$work/$suite.checks" 2>&1 &
    check_pid[$suite]=$!
    pids+=("$!")
  done
}
# Waits for them and prints their reports; a system whose checks failed leaves the run.
status=0
wait_systems() {
  local passed=()
  for suite in "${active[@]}"; do
    if wait "${check_pid[$suite]}"; then passed+=("$suite"); else status=1; fi
    cat "$work/$suite.checks"
  done
  pids=()
  active=("${passed[@]}")
}

# --- 3. the release, and the release before installed meanwhile ------------------------------
in_systems previous_release
released=1
GNUPGHOME=$work/gnupg NUMEON_SIGNING_KEY=$fpr scripts/release.sh "$out" || released=0
phase "the release (scripts/release.sh)"
wait_systems
phase "waiting for the release before to be installed"
(( released )) || die "scripts/release.sh FAILED"

# --- the repositories apt must refuse ---------------------------------------------------------
# One byte changed in every amd64 index (whichever compression apt fetches), the Release
# and its signatures as they were; and the Release signed by the other key.
cp -a "$out/apt" "$work/tampered"
for index in "$work/tampered/dists/stable/main/binary-amd64/Packages"*; do
  size=$(stat -c %s "$index")
  offset=$(( size / 2 ))
  byte=$(od -An -tu1 -j "$offset" -N 1 "$index" | tr -d ' ')
  printf "$(printf '\\%03o' $(( byte ^ 1 )))" | dd of="$index" bs=1 seek="$offset" conv=notrunc status=none
  [[ $(cmp -l "$out/apt/${index#"$work/tampered/"}" "$index" | wc -l) == 1 ]] || die "could not change one byte of $index"
done
cp -a "$out/apt" "$work/other-key"
release=$work/other-key/dists/stable/Release
GNUPGHOME=$work/gnupg-other gpg --batch --yes --digest-algo SHA512 --clearsign --output "${release%Release}InRelease" "$release" &&
  GNUPGHOME=$work/gnupg-other gpg --batch --yes --digest-algo SHA512 --armor --detach-sign --output "$release.gpg" "$release" ||
  die "cannot sign with the other key"

# --- 4. the new release in each system ----------------------------------------------------------
in_systems new_release
wait_systems
phase "the new release in both systems"

say "the repository:"
(cd "$out/apt" && find . -type f | sed 's:^\./::' | LC_ALL=C sort | sed 's/^/  /')
printf 'test-release: %s\n' "${times[@]}"
say "$(( $(date +%s) - started )) s in all (logs: build-release/logs, build-release-test/*.log)"
(( status == 0 )) && say PASSED || say FAILED
exit $status
