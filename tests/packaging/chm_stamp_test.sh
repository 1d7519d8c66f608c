#!/usr/bin/env bash
# chm_stamp on the real help file, read back with chmlib (libchm-bin), which knows nothing
# of how chm_stamp finds its fields:
#
#   - both build times become the epoch's time of day, and nothing else changes: every
#     internal file but #SYSTEM extracts byte for byte as before, and #SYSTEM differs
#     only in its time record;
#   - two files that differ only in their build times (compiled at different moments)
#     become identical;
#   - what is not a whole version-3 CHM, and an epoch that is not a plain number, are
#     refused and leave the file untouched.
#
#   chm_stamp_test.sh <chm_stamp> <NUMEON.CHM>
set -uo pipefail
source "$(dirname "$0")/chm_system.sh"

stamp=$1
chm=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 2026-12-16 09:00:00 UTC: 32 400 000 ms into the day, 01 EE 62 80 in hex.
epoch=1797411600
want=32400000
other_epoch=1800000000  # another day and time

cp "$chm" "$tmp/stamped.chm"
"$stamp" "$tmp/stamped.chm" "$epoch" || fail "chm_stamp failed on $chm"

read -r -a h < <(od -An -tu1 -j16 -N4 "$tmp/stamped.chm")
header=$(chm_le32 "${h[3]}" "${h[2]}" "${h[1]}" "${h[0]}")
[[ $header == "$want" ]] || fail "the ITSF header's build time is $header, not $want"

extract_chmLib "$chm" "$tmp/before" >/dev/null || { echo "FAIL: extract_chmLib cannot read $chm" >&2; exit 1; }
extract_chmLib "$tmp/stamped.chm" "$tmp/after" >/dev/null || fail "extract_chmLib cannot read the stamped file"
changed=$(diff -rq "$tmp/before" "$tmp/after" 2>&1)
[[ $changed == "Files $tmp/before/#SYSTEM and $tmp/after/#SYSTEM differ" || -z $changed ]] ||
  fail "stamping changed more than #SYSTEM:"$'\n'"$changed"
found=$(chm_system_find "$tmp/after/#SYSTEM" 10) || fail "the stamped #SYSTEM has no record 10"
read -r record_at r0 r1 r2 r3 rest <<<"$found"
[[ -z $rest && -n $r3 && $(chm_le32 "$r0" "$r1" "$r2" "$r3") == "$want" ]] ||
  fail "#SYSTEM's build time is '${found#* }', not $want"
# Every byte of #SYSTEM that differs lies inside record 10's data (cmp counts from 1).
while read -r at _; do
  (( at - 1 >= record_at && at - 1 < record_at + 4 )) || fail "#SYSTEM byte $(( at - 1 )) changed outside record 10"
done < <(cmp -l "$tmp/before/#SYSTEM" "$tmp/after/#SYSTEM")

# The same help compiled at another moment: only its build times differ.
cp "$chm" "$tmp/later.chm"
"$stamp" "$tmp/later.chm" "$other_epoch" && "$stamp" "$tmp/later.chm" "$epoch" ||
  fail "chm_stamp failed on a file it had stamped before"
cmp -s "$tmp/stamped.chm" "$tmp/later.chm" || fail "two stamps with one epoch give different files"

# Refused: input, then epoch. Each must exit non-zero and leave the file as it was.
printf 'not a help file\n' >"$tmp/text"
head -c 200 "$chm" >"$tmp/header-only"         # the directory is cut off
head -c 4400 "$chm" >"$tmp/no-content"         # directory whole, #SYSTEM beyond the end
{ head -c 4 "$chm"; printf '\x02\x00\x00\x00'; tail -c +9 "$chm"; } >"$tmp/version2"
while read -r file arg; do
  cp "$tmp/$file" "$tmp/case"
  "$stamp" "$tmp/case" "$arg" 2>/dev/null && fail "chm_stamp accepted $file with epoch '$arg'"
  cmp -s "$tmp/$file" "$tmp/case" || fail "chm_stamp changed $file although it refused it"
done <<EOF
text $epoch
header-only $epoch
no-content $epoch
version2 $epoch
stamped.chm -1
stamped.chm 12abc
stamped.chm 1e9
EOF
cp "$tmp/stamped.chm" "$tmp/case"
"$stamp" "$tmp/case" "" 2>/dev/null && fail "chm_stamp accepted an empty epoch"
cmp -s "$tmp/stamped.chm" "$tmp/case" || fail "chm_stamp changed the file for an empty epoch"

(( status == 0 )) && echo "chm_stamp: both build times set to the epoch's time of day, contents unchanged, bad input refused"
exit $status
