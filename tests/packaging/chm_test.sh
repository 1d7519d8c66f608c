#!/usr/bin/env bash
# The compiled help file, read back with chmlib (libchm-bin) rather than with the compiler
# that wrote it: a real CHM under the Russian language ID that holds every page of the
# help sources with its text intact, and no link that leads to a missing page.
#
#   chm_test.sh <NUMEON.CHM> <help source folder>
set -uo pipefail
source "$(dirname "$0")/chm_system.sh"

chm=$1
src=$2
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for tool in enum_chmLib extract_chmLib iconv od dpkg-parsechangelog; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/bootstrap.sh installs it)" >&2; exit 1; }
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

[[ -s $chm ]] || { echo "FAIL: $chm is missing or empty" >&2; exit 1; }
[[ $(head -c 4 "$chm") == ITSF ]] || { echo "FAIL: $chm does not start with ITSF" >&2; exit 1; }

# The project file names the pages; the contents and index files come on top. A page in
# the source folder that the project forgets would be missing from the help.
hhp=$src/numeon.hhp
mapfile -t expected < <(sed -n '/^\[FILES\]/,/^\[/{/^\[/d;/^[[:space:]]*$/d;s/\r$//;p}' "$hhp")
expected+=("$(sed -n 's/^Contents file=//p' "$hhp")" "$(sed -n 's/^Index file=//p' "$hhp")")
for page in "$src"/*.html; do
  name=${page##*/}
  [[ " ${expected[*]} " == *" $name "* ]] || fail "$name is not listed in numeon.hhp"
done

# enum_chmLib prints one line per entry, the name last.
enum_chmLib "$chm" | awk '$NF ~ /^\// {print substr($NF, 2)}' | sort >"$tmp/listed"
for name in "${expected[@]}"; do
  grep -qxF "$name" "$tmp/listed" || fail "$name is not inside the CHM"
done
for name in '#SYSTEM' '#TOPICS' '#STRINGS'; do
  grep -qxF "$name" "$tmp/listed" || fail "the CHM has no $name"
done

extract_chmLib "$chm" "$tmp/x" >/dev/null || { echo "FAIL: extract_chmLib cannot read $chm" >&2; exit 1; }

# The build recodes the UTF-8 sources into Windows-1251, the code page of Russian help
# files, and changes their charset declaration to say so. Recoded back, each stored file
# must equal its source byte for byte, but for the version that the build writes in from
# the newest entry of debian/changelog: no letter lost or mangled on the way.
version=$(dpkg-parsechangelog -l "$src/../debian/changelog" -S Version) ||
  { echo "FAIL: cannot read the version of debian/changelog" >&2; exit 1; }
for name in "${expected[@]}"; do
  [[ -f $tmp/x/$name ]] || continue
  case $name in
    *.html | *.hhc | *.hhk)
      if ! iconv -f WINDOWS-1251 -t UTF-8 "$tmp/x/$name" 2>/dev/null | sed 's/charset=windows-1251/charset=utf-8/' |
          cmp -s - <(sed "s/@NUMEON_VERSION@/$version/g" "$src/$name"); then
        fail "$name inside the CHM is not the Windows-1251 form of help/$name"
      fi
      ;;
  esac
done
grep -q 'charset=windows-1251' "$tmp/x/index.html" || fail "index.html inside the CHM does not declare windows-1251"
# One known phrase, looked for in its Windows-1251 bytes, so that a recoding that went
# wrong in both directions alike cannot pass the round trip above.
phrase=$(printf 'Калькулятор Numeon' | iconv -f UTF-8 -t WINDOWS-1251)
grep -qF "$phrase" "$tmp/x/numeon.hhc" || fail "the contents do not hold the title 'Калькулятор Numeon' in Windows-1251"

# Viewers pick the code page by the language ID that starts #SYSTEM's record 4.
lcid=
if record=$(chm_system_record "$tmp/x/#SYSTEM" 4); then
  read -r -a r <<<"$record"
  (( ${#r[@]} >= 2 )) && lcid=$(printf '0x%04x' $(( r[0] + 256 * r[1] )))
fi
[[ $lcid == 0x0419 ]] || fail "the language ID in #SYSTEM is '${lcid:-none}', not 0x0419 (Russian)"

# A package build sets SOURCE_DATE_EPOCH; both build times that the compiler writes (the
# ITSF header's, big-endian, and #SYSTEM's record 10) must then be its time of day, so
# that the package is reproducible.
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  want=$(( SOURCE_DATE_EPOCH % 86400 * 1000 ))
  read -r -a h < <(od -An -tu1 -j16 -N4 "$chm")
  header=$(chm_le32 "${h[3]}" "${h[2]}" "${h[1]}" "${h[0]}")
  system=none
  if record=$(chm_system_record "$tmp/x/#SYSTEM" 10); then
    read -r -a r <<<"$record"
    (( ${#r[@]} == 4 )) && system=$(chm_le32 "${r[@]}")
  fi
  [[ $header == "$want" && $system == "$want" ]] ||
    fail "build times: header $header, #SYSTEM $system; SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH wants $want"
fi

# Links between pages, and the entries of the contents and the index, all lead to files
# inside the CHM; every page is in the contents.
for name in "${expected[@]}"; do
  case $name in
    *.html) grep -o 'href="[^"]*"' "$src/$name" | sed 's/^href="//; s/"$//' ;;
    *.hhc | *.hhk) grep -o 'name="Local" value="[^"]*"' "$src/$name" | sed 's/.*value="//; s/"$//' ;;
  esac | while read -r target; do
    case $target in http:* | https:* | mailto:*) continue ;; esac
    target=${target%%#*}
    [[ -z $target ]] || grep -qxF "$target" "$tmp/listed" || echo "$name -> $target"
  done
done >"$tmp/broken"
[[ -s $tmp/broken ]] && fail "links to files that are not in the CHM:"$'\n'"$(cat "$tmp/broken")"
for name in "${expected[@]}"; do
  [[ $name == *.html ]] || continue
  grep -qF "value=\"$name\"" "$src/numeon.hhc" || fail "$name is not in the contents (numeon.hhc)"
done

(( status == 0 )) && echo "NUMEON.CHM: ${#expected[@]} files, Windows-1251 text intact, language 0x0419, links whole"
exit $status
