#!/usr/bin/env bash
# Builds the Debian package the distribution's way and checks it:
#
#   scripts/build-deb.sh              build-deb/numeon_1.1_<arch>.deb (+ -dbgsym, .changes)
#   scripts/build-deb.sh --no-check   the same without the checks of the result
#   scripts/build-deb.sh --out DIR    in DIR (build*/...) instead of build-deb, emptied first
#
# DEB_BUILD_OPTIONS and the rest of the environment pass through to dpkg-buildpackage
# (scripts/check-reproducible.sh builds this way under other conditions).
#
# 1. Installs build-essential and exactly the Build-Depends of debian/control (apt-get
#    build-dep; sudo when not root), so that on a bare system a missing one fails here.
# 2. Copies the source tree (tracked files and new ones git does not ignore) to
#    build-deb/numeon-<version>/ and runs dpkg-buildpackage -us -uc -b there; the build
#    runs the tests that need no X server (see debian/rules). dpkg-buildpackage writes
#    its results next to the tree it builds, so everything stays inside build-deb/.
# 3. Installs the test tools (scripts/bootstrap.sh) and runs tests/packaging/deb_test.sh
#    on the .changes: fields, files, the program run from the package, lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

check=1
out=build-deb
while (( $# )); do
  case $1 in
    --no-check) check=0 ;;
    --out) [[ -n ${2:-} ]] || { echo "$0: --out needs a folder" >&2; exit 2; }; out=$2; shift ;;
    *) echo "usage: $0 [--no-check] [--out DIR]" >&2; exit 2 ;;
  esac
  shift
done
# It is emptied first, so only one of the folders git ignores.
[[ $out == build* && $out != *..* ]] || { echo "$0: --out must be a build* folder inside the tree" >&2; exit 2; }

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}
export DEBIAN_FRONTEND=noninteractive

if ! command -v dpkg-checkbuilddeps >/dev/null || ! dpkg-checkbuilddeps >/dev/null 2>&1; then
  echo "build-deb: installing build-essential and the Build-Depends of debian/control"
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends build-essential >/dev/null
  as_root apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
fi

version=$(dpkg-parsechangelog -S Version)
src=$out/numeon-$version
rm -rf "$out"
mkdir -p "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f || -L $f ]] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$src"
fi

echo "build-deb: dpkg-buildpackage -us -uc -b in $src"
(cd "$src" && dpkg-buildpackage -us -uc -b -Jauto) </dev/null >"$out/build.log" 2>&1 || {
  tail -n 80 "$out/build.log"
  echo "build-deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$src"
arch=$(dpkg --print-architecture)
changes=$out/numeon_${version}_$arch.changes
echo "build-deb: built $(cd "$out" && ls -- *.deb | tr '\n' ' ')(log: $out/build.log)"

if (( check )); then
  ./scripts/bootstrap.sh
  bash tests/packaging/deb_test.sh "$changes"
fi
