#!/usr/bin/env bash
# Is the Debian package reproducible? Builds it a second time under other conditions and
# compares every .deb byte for byte with the one scripts/build-deb.sh made in build-deb/
# (CI runs that just before; when build-deb/ holds no package it is built first).
#
#   scripts/check-reproducible.sh
#
# The second build, in build-repro/, runs with DEB_BUILD_OPTIONS=nocheck (the first one
# ran the tests; the package must not depend on that either) and changes everything else
# a build must not depend on, each against this script's own environment, which is the
# first build's:
#
#   build path   build-repro/a/deeper/path/numeon-<version> (the first: build-deb/...)
#   clock        400 days ahead through faketime, and minutes later anyway
#   time zone    UTC+14, or UTC when the offset here is already +14
#   locale       ru_RU.UTF-8 (LC_ALL, LANGUAGE=ru), or C.UTF-8 when here is Russian
#   umask        0002, or 0022 when here is 0002
#   host name    another one, in a UTS namespace of its own (as root)
#   HOME         an empty folder of its own
#
# SOURCE_DATE_EPOCH stays dpkg-buildpackage's own, from debian/changelog: that is the one
# time a build may use. A difference fails, with diffoscope's report when diffoscope is
# installed and otherwise the files that differ inside the packages.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

die() { echo "check-reproducible: $*" >&2; exit 1; }
NUMEON_WITH_PACKAGE_CHECKS=1 ./scripts/bootstrap.sh || die "bootstrap failed"

first=build-deb
second=build-repro/a/deeper/path
if ! compgen -G "$first/*.deb" >/dev/null; then
  echo "check-reproducible: no package in $first/, building it first"
  scripts/build-deb.sh --no-check || die "the first build failed"
fi

# --- the other conditions -----------------------------------------------------------------
if [[ $(date +%z) == +1400 ]]; then zone=UTC; else zone=Etc/GMT-14; fi   # POSIX signs: GMT-14 is UTC+14
if [[ ${LC_ALL:-${LANG:-}} == ru_RU* ]]; then locale=C.UTF-8 language=en; else locale=ru_RU.UTF-8 language=ru; fi
if [[ $(umask) == 0002 ]]; then mask=0022; else mask=0002; fi
rm -rf build-repro
mkdir -p build-repro/home
conditions=(env -u LANG "TZ=$zone" "LC_ALL=$locale" "LANGUAGE=$language"
            "HOME=$PWD/build-repro/home" DEB_BUILD_OPTIONS=nocheck
            faketime -f +400d)
hostname_change=()
if (( $(id -u) == 0 )) && unshare --uts true 2>/dev/null; then
  # shellcheck disable=SC2016  # for the inner shell
  hostname_change=(unshare --uts sh -c 'echo numeon-reproducible-build >/proc/sys/kernel/hostname && exec "$@"' sh)
fi
echo "check-reproducible: second build in $second: TZ=$zone LC_ALL=$locale umask $mask," \
     "clock +400 days${hostname_change:+, host name numeon-reproducible-build}, nocheck"

started=$(date +%s)
( umask "$mask" && exec "${hostname_change[@]}" "${conditions[@]}" scripts/build-deb.sh --no-check --out "$second" ) ||
  die "the second build failed (log: $second/build.log)"
cp "$second/build.log" build-repro/build.log
echo "check-reproducible: second build took $(( $(date +%s) - started )) s"

# --- the comparison --------------------------------------------------------------------------
# Without diffoscope: the members of both packages side by side (names, modes, owners,
# times), then every unpacked file that differs with its first differing bytes.
explain() {
  local a=$1 b=$2 tmp
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$a" "$b" | head -n 300
    return
  fi
  tmp=$(mktemp -d)
  diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b")
  dpkg-deb -R "$a" "$tmp/first" && dpkg-deb -R "$b" "$tmp/second"
  diff -rq "$tmp/first" "$tmp/second" | while read -r line; do
    echo "${line//$tmp\//}"
    if [[ $line =~ ^Files\ (.*)\ and\ (.*)\ differ$ ]]; then
      cmp -l "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" | head -n 8 |
        awk '{ printf "    byte %d: %s, then %s (octal)\n", $1 - 1, $2, $3 }'
    fi
  done
  rm -rf "$tmp"
}

status=0
mapfile -t names < <(cd "$first" && ls -- *.deb)
mapfile -t second_names < <(cd "$second" && ls -- *.deb)
[[ "${names[*]}" == "${second_names[*]}" ]] ||
  { echo "check-reproducible: the builds made different packages: ${names[*]} / ${second_names[*]}" >&2; status=1; }
for name in "${names[@]}"; do
  [[ -f $second/$name ]] || continue
  if cmp -s "$first/$name" "$second/$name"; then
    echo "check-reproducible: identical $(sha256sum "$first/$name" | cut -d' ' -f1)  $name"
  else
    echo "check-reproducible: $name DIFFERS between $first/ and $second/:" >&2
    explain "$first/$name" "$second/$name" >&2
    status=1
  fi
done
(( status == 0 )) && echo "check-reproducible: the package is reproducible" ||
  echo "check-reproducible: the package is NOT reproducible" >&2
exit $status
