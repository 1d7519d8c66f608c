#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators, offline, and point
# at each other: the metadata launches this desktop entry and is named after its own id.
# Its releases are those of debian/changelog, read by dpkg's own parser.
#
#   metadata_test.sh <numeon.desktop> <configured .metainfo.xml> <debian/changelog>
set -uo pipefail

desktop=$1
metainfo=$2
changelog=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for tool in desktop-file-validate appstreamcli dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

# desktop-file-validate prints warnings but exits 0 for them; any output is a finding.
out=$(desktop-file-validate "$desktop" 2>&1)
rc=$?
(( rc == 0 )) && [[ -z $out ]] || fail "desktop-file-validate $desktop (exit $rc):"$'\n'"$out"

out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
rc=$?
(( rc == 0 )) || fail "appstreamcli validate --no-net $metainfo (exit $rc):"$'\n'"$out"

# AppStream 1.0 (Debian 13) deprecates <developer_name> and wants <developer id=…><name>;
# Debian 12's 0.16 validator says nothing about either, so the form is checked here.
grep -q '<developer_name>' "$metainfo" && fail "the metadata uses the deprecated <developer_name>"
grep -q '<developer id="[^"]\+">' "$metainfo" && grep -q '<name>[^<]\+</name>' <(sed -n '/<developer /,/<\/developer>/p' "$metainfo") ||
  fail "the metadata names no <developer id=...> with a <name>"

id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[[ ${metainfo##*/} == "$id.metainfo.xml" ]] || fail "the metadata file is not named after its id '$id'"
launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
[[ $launchable == "${desktop##*/}" ]] || fail "the metadata launches '$launchable', the desktop entry is '${desktop##*/}'"
grep -q '@[A-Z_]*@' "$metainfo" && fail "the metadata still holds an unreplaced @VARIABLE@"

# Every changelog entry, newest first, as "VERSION YYYY-MM-DD" (the day its Date gives).
expected=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 |
  awk '/^Version: / { v = $2 } /^Date: / { print v, $3, $4, $5 }' |
  while read -r version day month year; do
    echo "$version $(TZ=UTC LC_ALL=C date -d "$day $month $year" +%F)"
  done)
actual=$(sed -n 's:.*<release version="\([^"]*\)" date="\([^"]*\)".*:\1 \2:p' "$metainfo")
[[ -n $expected && $actual == "$expected" ]] ||
  fail "the metadata's releases are not debian/changelog's:"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"

exit $status
