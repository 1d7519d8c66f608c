#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Numeon need.
# Quiet and quick when everything is already there; sudo when not root.
set -euo pipefail

packages=(
  # compiler and build; GNU MPFR (with GMP) computes the 80-bit Extended arithmetic
  g++ cmake make pkg-config libmpfr-dev libgmp-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the toolkit (pulls in Qt Test, the xcb and offscreen platform plugins)
  qt6-base-dev libx11-dev
  # a real X server and tools to drive it in the end-to-end tests
  xvfb xauth xdotool xclip x11-xserver-utils x11-utils x11-xkb-utils
  # the same on Wayland: Qt's Wayland plugin, a headless compositor with its IPC tool,
  # the clipboard tools, a keyboard with its own keymap, a JSON reader for sway's
  # window tree, and what the test's virtual keyboard is built from
  qt6-wayland sway wl-clipboard wtype jq libwayland-dev libxkbcommon-dev xkb-data
  # the screen reader the end-to-end tests listen through, with the accessibility bus,
  # a window manager for it to follow the focus, the session bus, and the Python
  # bindings that drive the program's accessibility actions
  orca at-spi2-core openbox dbus-daemon python3-pyatspi
  # fonts standing in for the Windows faces of the layout
  fonts-liberation fonts-dejavu-core
  # the Russian locale, for the comma decimal separator
  locales
  # the help compiler
  fp-utils
  # the Debian package: dpkg-shlibdeps computes Depends, file finds the executables for it
  dpkg-dev file
  # checks of the packaging: desktop entry, AppStream metadata, reading the CHM back
  desktop-file-utils appstream libchm-bin
)
# The Debian package (scripts/build-deb.sh; debian/control names its build packages),
# lintian, and hardening-check (devscripts); a lane that builds no package (Debian
# unstable in CI) leaves them out.
if [[ "${NUMEON_SKIP_PACKAGE_TOOLS:-0}" != 1 ]]; then
  packages+=(debhelper lintian devscripts)
fi
if [[ "${NUMEON_WITH_FUZZERS:-0}" == 1 ]]; then
  packages+=(clang libclang-rt-dev)
fi
# The checks of the package in CI: a second build under another clock, compared with
# diffoscope (scripts/check-reproducible.sh), and autopkgtest (scripts/run-autopkgtest.sh).
if [[ "${NUMEON_WITH_PACKAGE_CHECKS:-0}" == 1 || "${NUMEON_WITH_CHROOT:-0}" == 1 ]]; then
  packages+=(faketime diffoscope-minimal autopkgtest)
fi
# The screen-reader tests under GNOME on Wayland (tests/e2e/screen_reader/gnome/): the
# shell with Xwayland (Orca needs an X display even there), its settings store, Mesa's
# software renderer, and D-Bus for Python, which drives the shell's remote desktop.
if [[ "${NUMEON_WITH_GNOME:-0}" == 1 ]]; then
  packages+=(gnome-shell xwayland dconf-gsettings-backend dconf-service libgl1-mesa-dri libegl-mesa0 python3-dbus)
fi
# The throwaway Debian systems of .ci/run (scripts/test-debian-release.sh, and the one that
# scripts/run-autopkgtest.sh installs the package in).
if [[ "${NUMEON_WITH_CHROOT:-0}" == 1 ]]; then
  packages+=(mmdebstrap)
fi

# The release (scripts/release.sh): the apt repository's tool and the signing; the
# arm64 package is cross-built in a system made with mmdebstrap.
if [[ "${NUMEON_WITH_RELEASE:-0}" == 1 ]]; then
  packages+=(reprepro gnupg gpgv mmdebstrap)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

if (( ${#missing[@]} )); then
  echo "bootstrap: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Russian locale gives the comma separator that the tests exercise.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "bootstrap: generating ru_RU.UTF-8"
  as_root sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen >/dev/null
fi
