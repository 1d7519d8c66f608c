#!/usr/bin/env bash
# Builds the Debian package with CPack into a temporary folder, unpacks it, checks its
# control fields and its file layout, and runs the unpacked program on a private Xvfb:
# started through the bin/ link, F1 must hand the packaged NUMEON.CHM to xdg-open (a
# recording fake first on PATH) exactly once, which shows the program finds its help
# beside the real executable.
#
#   deb_test.sh <cpack> <CPackConfig.cmake> <NUMEON.CHM of the build>
#
# Needs the whole build done (CTest runs after it). Works with DISPLAY unset and stdin
# from /dev/null.
set -uo pipefail

cpack=$1
config=$2
built_chm=$3
status=0
fail() { echo "FAIL: $*" >&2; status=1; }
die() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-deb dpkg-shlibdeps file Xvfb xdotool gzip; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/bootstrap.sh installs it)"
done

tmp=$(mktemp -d)
app_pid=
xvfb_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# --- the package -----------------------------------------------------------------------
"$cpack" -G DEB --config "$config" -B "$tmp/out" </dev/null >"$tmp/cpack.log" 2>&1 ||
  die "cpack -G DEB failed:"$'\n'"$(cat "$tmp/cpack.log")"
shopt -s nullglob
debs=("$tmp"/out/numeon_1.1*.deb)
shopt -u nullglob
(( ${#debs[@]} == 1 )) || die "expected one numeon_1.1*.deb, found: $(ls "$tmp/out")"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == numeon ]] || fail "Package is '$(field Package)'"
[[ $(field Version) == 1.1 ]] || fail "Version is '$(field Version)'"
[[ $(field Section) == math ]] || fail "Section is '$(field Section)'"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
# dpkg-shlibdeps names the libraries the program links; their absence means it did not run.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] ||
    fail "Depends lacks $lib: '$depends'"
done
recommends=$(field Recommends)
for pkg in xchm xdg-utils; do
  [[ ", $recommends," == *", $pkg,"* || ", $recommends," == *", $pkg "* ]] ||
    fail "Recommends lacks $pkg: '$recommends'"
done

# --- the layout ------------------------------------------------------------------------
root=$tmp/root
dpkg-deb -x "$deb" "$root" || die "dpkg-deb -x failed"
root=$(cd "$root" && pwd -P)

expected_files=(
  usr/bin/numeon
  usr/lib/numeon/NUMEON.CHM
  usr/lib/numeon/numeon
  usr/share/applications/numeon.desktop
  usr/share/icons/hicolor/16x16/apps/numeon.png
  usr/share/icons/hicolor/256x256/apps/numeon.png
  usr/share/icons/hicolor/32x32/apps/numeon.png
  usr/share/icons/hicolor/48x48/apps/numeon.png
  usr/share/man/man1/numeon.1.gz
  usr/share/metainfo/org.example.numeon.metainfo.xml
)
(cd "$root" && find . \( -type f -o -type l \) | sed 's:^\./::' | LC_ALL=C sort) >"$tmp/files"
printf '%s\n' "${expected_files[@]}" | LC_ALL=C sort >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/files" >"$tmp/files.diff" ||
  fail "files in the package differ from the expected layout:"$'\n'"$(cat "$tmp/files.diff")"

[[ -L $root/usr/bin/numeon && $(readlink "$root/usr/bin/numeon") == ../lib/numeon/numeon ]] ||
  fail "usr/bin/numeon is not the relative link ../lib/numeon/numeon"
[[ $(file -b "$root/usr/lib/numeon/numeon") == ELF*executable* ]] ||
  fail "usr/lib/numeon/numeon is not an executable: $(file -b "$root/usr/lib/numeon/numeon")"
cmp -s "$root/usr/lib/numeon/NUMEON.CHM" "$built_chm" || fail "the packaged NUMEON.CHM is not the built one"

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

# --- the unpacked program --------------------------------------------------------------
mkdir -p "$tmp/fakebin"
cat >"$tmp/fakebin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$tmp/xdg-open.log"
EOF
chmod +x "$tmp/fakebin/xdg-open"
: >"$tmp/xdg-open.log"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
  3>"$tmp/display" </dev/null >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [[ -s $tmp/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || die "Xvfb did not start:"$'\n'"$(cat "$tmp/xvfb.log")"
  sleep 0.1
done
display=:$(head -n1 "$tmp/display")
[[ $display != : ]] || die "Xvfb reported no display number"

DISPLAY=$display QT_QPA_PLATFORM=xcb PATH="$tmp/fakebin:$PATH" \
  "$root/usr/bin/numeon" </dev/null >"$tmp/app.log" 2>&1 &
app_pid=$!

wid=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --name '^Numeon 1\.1$' 2>/dev/null | head -n1)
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

(( status == 0 )) && echo "$(basename "$deb"): fields, layout and help through the bin/ link are right"
exit $status
