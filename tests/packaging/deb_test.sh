#!/usr/bin/env bash
# Checks a built Debian package by what it declares and what it holds, runs the program
# out of it on a private Xvfb, and runs lintian on the package and the .changes.
#
#   deb_test.sh <numeon_<version>_<arch>.changes> [--same-as <numeon_<version>_<arch>.deb>]
#
# The .debs are taken from the folder of the .changes. Library names are compared
# without the "t64" suffix that Debian 13 added to many of them (libqt6core6t64), so the
# same test holds on Debian 12 and 13. Works with DISPLAY unset and stdin from /dev/null.
#
# A package of another architecture (a cross build: scripts/release.sh) is checked the
# same way but not run: its program runs under qemu once apt has installed it
# (scripts/lib/release-test.sh). --same-as names a package of the same version built
# for another architecture: every file but the program must be the same, byte for byte
# (the help file shows that the stamp program ran in a cross build as in a native one).
set -uo pipefail

changes=$1
same_as=
case "${2:-}" in
  "") ;;
  --same-as) same_as=${3:?--same-as needs a .deb} ;;
  *) echo "usage: $0 <.changes> [--same-as <.deb>]" >&2; exit 2 ;;
esac
smoke=$(cd "$(dirname "$0")/../.." && pwd)/debian/tests/smoke
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
die() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-deb lintian hardening-check file gzip Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/bootstrap.sh installs it)"
done
[[ -f $changes ]] || die "no such .changes file: $changes"

tmp=$(mktemp -d)
app_pid=
xvfb_pid=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# --- the .changes names the package and its debug symbols ------------------------------
dir=$(dirname "$changes")
mapfile -t listed < <(sed -n '/^Files:/,/^[^ ]/{s/^ .* \([^ ]*\.deb\)$/\1/p}' "$changes")
deb='' dbgsym=''
for name in "${listed[@]}"; do
  case $name in
    numeon_*.deb) deb=$dir/$name ;;
    numeon-dbgsym_*.deb) dbgsym=$dir/$name ;;
  esac
done
[[ -f $deb ]] || die "$changes lists no numeon_*.deb that exists (listed: ${listed[*]})"
[[ -f $dbgsym ]] || fail "$changes lists no numeon-dbgsym_*.deb (listed: ${listed[*]})"

# --- declared fields -------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
# Package names of a relation field, versions and the t64 suffix taken off.
names() { field "$1" | tr ',|' '\n\n' | sed 's/[[:space:]]*(.*//; s/^[[:space:]]*//; s/t64$//' | grep .; }
[[ $(field Package) == numeon ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == "$(dpkg-parsechangelog -l "$(dirname "$smoke")/../changelog" -S Version)" ]] ||
  fail "Version is '$(field Version)', debian/changelog says otherwise"
arch=$(sed -n 's/^Architecture: //p' "$changes")
[[ $(field Architecture) == "$arch" ]] || fail "Architecture is '$(field Architecture)', the .changes says '$arch'"
foreign=0
[[ $arch == "$(dpkg --print-architecture)" ]] || foreign=1
[[ $(field Section) == math ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) && -n $(field Description) ]] || fail "no Maintainer or no Description"
# Depends comes from dpkg-shlibdeps (the libraries the program links) plus the fonts the
# layout is measured in; Recommends the CHM viewer and xdg-open that F1 uses, and Qt's
# Wayland plugin (Debian 12's Qt does not recommend it; without it a Wayland session runs
# the program through XWayland, or not at all).
depends=$(names Depends)
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libx11-6 libmpfr6 fonts-liberation; do
  grep -qxF "$pkg" <<<"$depends" || fail "Depends lacks $pkg (t64 or not): '$(field Depends)'"
done
recommends=$(names Recommends)
for pkg in xchm xdg-utils qt6-wayland; do
  grep -qxF "$pkg" <<<"$recommends" || fail "Recommends lacks $pkg: '$(field Recommends)'"
done

# --- the files -------------------------------------------------------------------------
root=$tmp/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x $deb failed"
root=$(cd "$root" && pwd -P)
expected_files=(
  usr/bin/numeon
  usr/lib/numeon/NUMEON.CHM
  usr/lib/numeon/numeon
  usr/share/applications/numeon.desktop
  usr/share/doc/numeon/changelog.gz
  usr/share/doc/numeon/copyright
  usr/share/icons/hicolor/16x16/apps/numeon.png
  usr/share/icons/hicolor/256x256/apps/numeon.png
  usr/share/icons/hicolor/32x32/apps/numeon.png
  usr/share/icons/hicolor/48x48/apps/numeon.png
  usr/share/lintian/overrides/numeon
  usr/share/man/man1/numeon.1.gz
  usr/share/metainfo/org.example.numeon.metainfo.xml
)
(cd "$root" && find . \( -type f -o -type l \) | sed 's:^\./::' | LC_ALL=C sort) >"$tmp/files"
printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" >"$tmp/files.diff" ||
  fail "files in the package differ from the expected layout:"$'\n'"$(cat "$tmp/files.diff")"

[[ -L $root/usr/bin/numeon && $(readlink "$root/usr/bin/numeon") == ../lib/numeon/numeon ]] ||
  fail "usr/bin/numeon is not the relative link ../lib/numeon/numeon"
program_kind=$(file -b "$root/usr/lib/numeon/numeon")
[[ $program_kind == ELF*executable*", stripped"* ]] ||
  fail "usr/lib/numeon/numeon is not a stripped executable: $program_kind"
# file(1)'s name of each architecture's processor.
declare -A machine=([amd64]=x86-64 [arm64]="ARM aarch64" [armhf]="ARM," [i386]="Intel 80386"
                    [ppc64el]="64-bit PowerPC" [riscv64]="RISC-V" [s390x]="IBM S/390")
[[ -z ${machine[$arch]:-} || $program_kind == *", ${machine[$arch]}"* ]] ||
  fail "usr/lib/numeon/numeon is not a program for $arch: $program_kind"
# Every hardening feature hardening-check knows; control-flow protection (CET) exists on
# x86 only, branch protection (BTI and PAC) on arm64 only, which Debian 13's
# hardening-check asks of every architecture and Debian 12's does not know.
hardening_options=()
[[ $arch == amd64 || $arch == i386 ]] || hardening_options+=(--nocfprotection)
# (--help exits 1, so its text is read whole rather than through a pipe.)
hardening_help=$(hardening-check --help 2>&1)
if [[ $arch != arm64 && $hardening_help == *--nobranchprotection* ]]; then
  hardening_options+=(--nobranchprotection)
fi
hardening=$(hardening-check "${hardening_options[@]}" "$root/usr/lib/numeon/numeon" 2>&1) ||
  fail "hardening-check ${hardening_options[*]} usr/lib/numeon/numeon:"$'\n'"$hardening"
# Its debugging symbols are in the -dbgsym package under its build ID.
build_id=$(sed -n 's/.*BuildID\[sha1\]=\([0-9a-f]*\).*/\1/p' <<<"$program_kind")
if [[ -z $build_id ]]; then
  fail "usr/lib/numeon/numeon has no build ID"
elif [[ -f $dbgsym ]]; then
  dpkg-deb -c "$dbgsym" >"$tmp/dbgsym.list"
  grep -q "/usr/lib/debug/\.build-id/${build_id:0:2}/${build_id:2}\.debug$" "$tmp/dbgsym.list" ||
    fail "$(basename "$dbgsym") has no debug file for build ID $build_id"
fi
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$root/usr/share/doc/numeon/copyright" || fail "the copyright file is not in the machine-readable format"

desktop=$root/usr/share/applications/numeon.desktop
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[[ -L $root/usr/bin/$exec_name ]] || fail "Exec=$exec_name is not a program in usr/bin"
for size in 16 32 48 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  [[ $(file -b "$png" 2>/dev/null) == "PNG image data, $size x $size,"* ]] ||
    fail "Icon=$icon_name has no ${size}x${size} PNG: $(file -b "$png" 2>&1)"
done
gzip -dc "$root/usr/share/man/man1/numeon.1.gz" 2>/dev/null | grep -q '^\.TH NUMEON 1' ||
  fail "usr/share/man/man1/numeon.1.gz is not the numeon(1) page"
grep -q '<project_license>MIT</project_license>' "$root/usr/share/metainfo/org.example.numeon.metainfo.xml" ||
  fail "the AppStream metadata does not give the MIT licence"

if [[ -n $same_as ]]; then
  dpkg-deb -x "$same_as" "$tmp/other" || die "dpkg-deb -x $same_as failed"
  differing=$(cd "$root" && find . -type f ! -path ./usr/lib/numeon/numeon | while read -r f; do
    cmp -s "$f" "$tmp/other/$f" || echo "${f#./}"
  done)
  [[ -z $differing ]] || fail "files that differ from those of $(basename "$same_as"):"$'\n'"$differing"
fi

# --- the program out of the package: its help through the bin/ link ----------------------
if (( foreign )); then
  echo "deb_test: a package for $arch, not run here"
else
  # F1 must hand the packaged NUMEON.CHM to xdg-open (a recording fake first on PATH) exactly
  # once, which shows that the program finds its help beside the real executable.
  mkdir -p "$tmp/fakebin"
  cat >"$tmp/fakebin/xdg-open" <<FAKE
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/xdg-open.log"
FAKE
  chmod +x "$tmp/fakebin/xdg-open"
  : >"$tmp/xdg-open.log"

  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 300); do
    grep -q '^[0-9]' "$tmp/display" 2>/dev/null && break
    kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start:"$'\n'"$(cat "$tmp/xvfb.log")"
    sleep 0.1
  done
  display=:$(head -n1 "$tmp/display")
  [[ $display != : ]] || die "Xvfb reported no display number"

  env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb PATH="$tmp/fakebin:$PATH" \
    "$root/usr/bin/numeon" </dev/null >"$tmp/app.log" 2>&1 &
  app_pid=$!
  wid=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name "^Numeon $(field Version | sed 's/[.+]/\\&/g')\$" 2>/dev/null | head -n1)
  [[ -n $wid ]] || die "the unpacked program showed no window:"$'\n'"$(cat "$tmp/app.log")"
  DISPLAY=$display xdotool windowfocus --sync "$wid" key F1
  for _ in $(seq 300); do
    [[ -s $tmp/xdg-open.log ]] && break
    sleep 0.1
  done
  # A second call, if the program opened help twice, follows within milliseconds.
  sleep 1
  expected_url="file://$root/usr/lib/numeon/NUMEON.CHM"
  mapfile -t calls <"$tmp/xdg-open.log"
  if (( ${#calls[@]} != 1 )) || [[ ${calls[0]} != "$expected_url" ]]; then
    fail "F1 should call xdg-open once with $expected_url; calls:"$'\n'"$(cat "$tmp/xdg-open.log")"$'\n'"program output:"$'\n'"$(cat "$tmp/app.log")"
  fi
  kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=
  kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=

  # The package's own smoke test (debian/tests/smoke, run by autopkgtest on the installed
  # package) on the unpacked program: a key sequence gives the right display.
  env -u DISPLAY PATH="$root/usr/bin:$PATH" bash "$smoke" </dev/null || fail "debian/tests/smoke failed on the unpacked program"
fi

# --- lintian: no error, no warning, and no information tag left without an override ---------
lintian --version
lintian --display-info --fail-on error,warning,info "$changes" >"$tmp/lintian.log" 2>&1
rc=$?
cat "$tmp/lintian.log"
(( rc == 0 )) || fail "lintian --display-info on $(basename "$changes") reported tags (exit $rc)"

what="fields, files, debug symbols, the program and lintian are right"
(( foreign )) && what="fields, files, debug symbols and lintian are right${same_as:+, the files but the program are those of $(basename "$same_as")}"
(( status == 0 )) && echo "$(basename "$deb"): $what"
exit $status
